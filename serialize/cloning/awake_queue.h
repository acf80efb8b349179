// AwakeQueue: wakes a batch of freshly made objects bucket by bucket, one
// bucket per class, buckets in ascending class order, objects of a bucket in
// the order they were added. The queue knows objects only as pointers with
// their id and class record; the caller supplies the wake routine.
//
//   AwakeQueue queue;
//   AwakeQueue_Init(&queue, label);
//   AwakeQueue_Add(&queue, AwakeQueue_BucketFor(&queue, record, order), {object, id, record});
//   AwakeQueue_Run(&queue, 4, wake);      // mode 4: made by cloning
//   AwakeQueue_Destroy(&queue);
//
// Main thread; the wake routine may create or destroy other objects.
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

struct AwakeQueueEntry {
    void* object;
    int32_t instanceId;
    const void* classRecord;
};

struct AwakeQueueBucket {
    const void* classRecord;
    uint32_t classOrder;  // buckets run in ascending order of this key
    std::vector<AwakeQueueEntry> entries;
};

struct AwakeQueue {
    uint16_t label = 0;
    uint64_t roomPerBucket = 0;
    std::vector<AwakeQueueBucket> buckets;
};

// Wakes one object; returning normally moves on to the next.
using AwakeQueueWakeFn = void (*)(const AwakeQueueEntry& entry, int32_t mode, void* user);

void AwakeQueue_Init(AwakeQueue* queue, uint16_t label, uint64_t roomPerBucket = 0);
void AwakeQueue_Destroy(AwakeQueue* queue);
// The bucket of the class record, made on first use.
uint32_t AwakeQueue_BucketFor(AwakeQueue* queue, const void* classRecord, uint32_t classOrder);
void AwakeQueue_Add(AwakeQueue* queue, uint32_t bucket, const AwakeQueueEntry& entry);
// Wakes everything queued with the mode, then empties the queue.
void AwakeQueue_Run(AwakeQueue* queue, int32_t mode, AwakeQueueWakeFn wake, void* user);

}  // namespace orrery
