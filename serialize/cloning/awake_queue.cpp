#include "serialize/cloning/awake_queue.h"

#include <algorithm>

namespace orrery {

void AwakeQueue_Init(AwakeQueue* queue, uint16_t label, uint64_t roomPerBucket) {
    queue->label = label;
    queue->roomPerBucket = roomPerBucket;
    queue->buckets.clear();
}

void AwakeQueue_Destroy(AwakeQueue* queue) { queue->buckets.clear(); }

uint32_t AwakeQueue_BucketFor(AwakeQueue* queue, const void* classRecord, uint32_t classOrder) {
    for (uint32_t i = 0; i < queue->buckets.size(); ++i)
        if (queue->buckets[i].classRecord == classRecord) return i;
    AwakeQueueBucket bucket{classRecord, classOrder, {}};
    bucket.entries.reserve(queue->roomPerBucket);
    queue->buckets.push_back(std::move(bucket));
    return static_cast<uint32_t>(queue->buckets.size() - 1);
}

void AwakeQueue_Add(AwakeQueue* queue, uint32_t bucket, const AwakeQueueEntry& entry) {
    if (bucket < queue->buckets.size()) queue->buckets[bucket].entries.push_back(entry);
}

void AwakeQueue_Run(AwakeQueue* queue, int32_t mode, AwakeQueueWakeFn wake, void* user) {
    // Taken out first: a wake routine that queues again starts a new batch
    // instead of changing the one being walked.
    std::vector<AwakeQueueBucket> buckets = std::move(queue->buckets);
    queue->buckets.clear();
    std::stable_sort(
        buckets.begin(), buckets.end(),
        [](const AwakeQueueBucket& a, const AwakeQueueBucket& b) { return a.classOrder < b.classOrder; });
    for (const AwakeQueueBucket& bucket : buckets)
        for (const AwakeQueueEntry& entry : bucket.entries) wake(entry, mode, user);
}

}  // namespace orrery
