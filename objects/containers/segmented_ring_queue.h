// SegmentedRingQueue: a single-producer, single-consumer queue of pointers
// built from ring segments that never move. When the tail segment is full the
// producer links a new one of twice the slots (up to the slot limit); the
// consumer frees a head segment once it has read it empty and a successor
// exists.
//
//   SegmentedRingQueue q;
//   SegmentedRingQueue_Construct(&q, label, 1024);
//   SegmentedRingQueue_Push(&q, &item);               // producer thread
//   uint64_t n = 1;
//   void** slot = SegmentedRingQueue_Pop(&q, &n);     // consumer thread
//   if (n) { use(*slot); SegmentedRingQueue_Consume(&q, 1); }
//   SegmentedRingQueue_Destroy(&q);
//
// Threads: one producer and one consumer at a time. Only the producer writes
// `tail`, the write counters and the links; only the consumer writes `head`
// and the read counters. Each side keeps its last look at the other side's
// counter on its own cache line and reads the shared one again only when
// that look says full (or empty).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

struct alignas(64) RingSegment {
    alignas(64) std::atomic<uint64_t> readCount;
    uint64_t seenWriteCount;  // the consumer's last look at writeCount
    alignas(64) std::atomic<uint64_t> writeCount;
    uint64_t seenReadCount;                 // the producer's last look at readCount
    alignas(64) LabeledArray<void*> slots;  // count = the segment's slot count
    alignas(64) std::atomic<RingSegment*> next;
};
static_assert(sizeof(RingSegment) == 256);
static_assert(offsetof(RingSegment, writeCount) == 64);
static_assert(offsetof(RingSegment, slots) == 128);

struct SegmentedRingQueue {
    RingSegment* head;  // being drained (consumer)
    RingSegment* tail;  // being filled (producer)
    uint64_t slotLimit;
    std::atomic<uint64_t> totalSlots;
    MemoryLabel label;
};
static_assert(sizeof(SegmentedRingQueue) == 40);

inline constexpr uint64_t kSegmentedRingSlotLimit = 0xFFFFFFFFu;

void RingSegment_Construct(RingSegment* segment, uint64_t slotCount, MemoryLabel label);

// The slot of a counter value in a segment of n slots: a mask when n is a
// power of two (as every segment of a queue started at one is), else a
// division.
inline uint64_t RingSegment_SlotOf(uint64_t counter, uint64_t n) {
    return (n & (n - 1)) == 0 ? counter & (n - 1) : counter % n;
}

// One segment of firstSlots slots (at least one) under the label.
void SegmentedRingQueue_Construct(SegmentedRingQueue* queue, MemoryLabel label, uint64_t firstSlots);
// The push and pop that the fast paths below hand over to: a full tail
// segment (look again, then link a new one), and fewer entries readable than
// asked by the consumer's last look (look again, step to the next segment).
bool SegmentedRingQueue_PushSlow(SegmentedRingQueue* queue, void* const* item);
void** SegmentedRingQueue_PopSlow(SegmentedRingQueue* queue, uint64_t* count);

// False when every segment is full and the slot limit is reached. Inline
// while the producer's last look at the read count shows a free slot.
inline bool SegmentedRingQueue_Push(SegmentedRingQueue* queue, void* const* item) {
    RingSegment* tail = queue->tail;
    const uint64_t n = tail->slots.count;
    const uint64_t write = tail->writeCount.load(std::memory_order_relaxed);
    if (write - tail->seenReadCount >= n) return SegmentedRingQueue_PushSlow(queue, item);
    tail->slots.data[RingSegment_SlotOf(write, n)] = *item;
    // The producer is the only writer: a plain increment, published by the release.
    tail->writeCount.store(write + 1, std::memory_order_release);
    return true;
}

// Address of the first readable slot; *count is cut to the entries readable
// there contiguously. The caller adds what it consumed to the head segment's
// read count. Inline while the consumer's last look at the write count shows
// as many entries as asked (and at least one).
inline void** SegmentedRingQueue_Pop(SegmentedRingQueue* queue, uint64_t* count) {
    RingSegment* head = queue->head;
    const uint64_t n = head->slots.count;
    const uint64_t read = head->readCount.load(std::memory_order_relaxed);
    const uint64_t slot = RingSegment_SlotOf(read, n);
    const uint64_t written = head->seenWriteCount - read;
    const uint64_t readable = written < n - slot ? written : n - slot;
    if (readable == 0 || readable < *count) return SegmentedRingQueue_PopSlow(queue, count);
    return head->slots.data + slot;
}
// Advances the head segment's read count by n (consumer only).
inline void SegmentedRingQueue_Consume(SegmentedRingQueue* queue, uint64_t n) {
    RingSegment* head = queue->head;
    head->readCount.store(head->readCount.load(std::memory_order_relaxed) + n, std::memory_order_release);
}
void SegmentedRingQueue_Destroy(SegmentedRingQueue* queue);

}  // namespace orrery
