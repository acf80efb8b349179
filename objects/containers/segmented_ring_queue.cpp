#include "objects/containers/segmented_ring_queue.h"

#include <algorithm>
#include <new>

namespace orrery {
namespace {

uint64_t SlotCount(const RingSegment* segment) { return segment->slots.count; }

uint64_t Readable(const RingSegment* segment, uint64_t read, uint64_t write) {
    const uint64_t n = SlotCount(segment);
    return std::min(write - read, n - RingSegment_SlotOf(read, n));
}

uint64_t Free(uint64_t n, uint64_t read, uint64_t write) {
    return std::min(n - (write - read), n - RingSegment_SlotOf(write, n));
}

// Pushes into the segment when a slot is free there.
bool PushInto(RingSegment* segment, void* item) {
    const uint64_t n = SlotCount(segment);
    const uint64_t write = segment->writeCount.load(std::memory_order_relaxed);
    if (Free(n, segment->seenReadCount, write) == 0) {
        segment->seenReadCount = segment->readCount.load(std::memory_order_acquire);
        if (Free(n, segment->seenReadCount, write) == 0) return false;
    }
    segment->slots.data[RingSegment_SlotOf(write, n)] = item;
    // The producer is the only writer: a plain increment, published by the release.
    segment->writeCount.store(write + 1, std::memory_order_release);
    return true;
}

// Readable entries at read, looking at the producer's counter again only
// when the last look shows fewer than wanted.
uint64_t ReadableAt(RingSegment* segment, uint64_t read, uint64_t wanted) {
    uint64_t readable = Readable(segment, read, segment->seenWriteCount);
    if (readable < wanted || readable == 0) {
        segment->seenWriteCount = segment->writeCount.load(std::memory_order_acquire);
        readable = Readable(segment, read, segment->seenWriteCount);
    }
    return readable;
}

void FreeSegment(RingSegment* segment) {
    LabeledArray_Free(segment->slots);
    const MemoryLabel label = segment->slots.label;
    segment->~RingSegment();
    MemoryLabel_Release(segment, label, __FILE__, __LINE__);
}

}  // namespace

void RingSegment_Construct(RingSegment* segment, uint64_t slotCount, MemoryLabel label) {
    new (segment) RingSegment;
    segment->readCount.store(0, std::memory_order_relaxed);
    segment->seenWriteCount = 0;
    segment->writeCount.store(0, std::memory_order_relaxed);
    segment->seenReadCount = 0;
    LabeledArray_Init(segment->slots, label);
    LabeledArray_Resize(segment->slots, slotCount);
    segment->next.store(nullptr, std::memory_order_relaxed);
}

void SegmentedRingQueue_Construct(SegmentedRingQueue* queue, MemoryLabel label, uint64_t firstSlots) {
    // Segments double as they are linked: a queue started empty would link
    // empty segments forever and lose every push.
    firstSlots = std::max<uint64_t>(firstSlots, 1);
    auto* segment =
        static_cast<RingSegment*>(MemoryLabel_Allocate(sizeof(RingSegment), 64, label, __FILE__, __LINE__));
    RingSegment_Construct(segment, firstSlots, label);
    queue->head = segment;
    queue->tail = segment;
    queue->slotLimit = kSegmentedRingSlotLimit;
    queue->totalSlots.store(firstSlots, std::memory_order_relaxed);
    queue->label = label;
}

bool SegmentedRingQueue_PushSlow(SegmentedRingQueue* queue, void* const* item) {
    RingSegment* tail = queue->tail;
    if (PushInto(tail, *item)) return true;
    if (queue->totalSlots.load(std::memory_order_relaxed) >= queue->slotLimit) return false;
    const uint64_t slots = std::min(2 * SlotCount(tail), queue->slotLimit);
    auto* segment = static_cast<RingSegment*>(
        MemoryLabel_Allocate(sizeof(RingSegment), 64, queue->label, __FILE__, __LINE__));
    RingSegment_Construct(segment, slots, queue->label);
    queue->totalSlots.fetch_add(slots, std::memory_order_relaxed);
    PushInto(segment, *item);  // an empty segment always has room
    // Publishing the link last hands the consumer a segment that already holds the item.
    tail->next.store(segment, std::memory_order_release);
    queue->tail = segment;
    return true;
}

void** SegmentedRingQueue_PopSlow(SegmentedRingQueue* queue, uint64_t* count) {
    RingSegment* head = queue->head;
    uint64_t read = head->readCount.load(std::memory_order_relaxed);
    uint64_t readable = ReadableAt(head, read, *count);
    if (readable == 0 && *count != 0) {
        RingSegment* next = head->next.load(std::memory_order_acquire);
        if (next != nullptr) {
            // The producer only links a successor once it has stopped writing
            // here, so a second look settles whether the segment is exhausted.
            // The look is kept: a later pop must never measure from a count
            // older than what this one let the consumer read.
            read = head->readCount.load(std::memory_order_relaxed);
            head->seenWriteCount = head->writeCount.load(std::memory_order_acquire);
            readable = Readable(head, read, head->seenWriteCount);
            if (readable == 0) {
                queue->head = next;
                queue->totalSlots.fetch_sub(SlotCount(head), std::memory_order_relaxed);
                FreeSegment(head);
                head = next;
                read = head->readCount.load(std::memory_order_relaxed);
                readable = ReadableAt(head, read, *count);
            }
        }
    }
    *count = std::min(*count, readable);
    return head->slots.data + RingSegment_SlotOf(read, SlotCount(head));
}

void SegmentedRingQueue_Destroy(SegmentedRingQueue* queue) {
    RingSegment* segment = queue->head;
    while (segment != nullptr) {
        RingSegment* next = segment->next.load(std::memory_order_relaxed);
        FreeSegment(segment);
        segment = next;
    }
    queue->head = nullptr;
    queue->tail = nullptr;
}

}  // namespace orrery
