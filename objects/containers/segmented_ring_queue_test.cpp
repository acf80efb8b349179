#include "objects/containers/segmented_ring_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace orrery {
namespace {

constexpr MemoryLabel kLabel = 9;

void* Item(uintptr_t i) { return reinterpret_cast<void*>(i); }

// Pops one entry, consuming it; null when empty.
void* PopOne(SegmentedRingQueue& q) {
    uint64_t n = 1;
    void** slot = SegmentedRingQueue_Pop(&q, &n);
    if (n == 0) return nullptr;
    void* item = *slot;
    SegmentedRingQueue_Consume(&q, 1);
    return item;
}

TEST(SegmentedRingQueue, GrowsByDoublingAndFreesDrainedSegments) {
    SegmentedRingQueue q;
    SegmentedRingQueue_Construct(&q, kLabel, 1024);
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabel);
    for (uintptr_t i = 1; i <= 1025; ++i) {
        void* item = Item(i);
        ASSERT_TRUE(SegmentedRingQueue_Push(&q, &item));
    }
    EXPECT_EQ(q.totalSlots.load(), 1024u + 2048u);
    ASSERT_NE(q.head, q.tail);
    EXPECT_EQ(q.tail->slots.count, 2048u);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks + 2);  // segment + slots

    for (uintptr_t i = 1; i <= 1025; ++i) ASSERT_EQ(PopOne(q), Item(i)) << i;
    EXPECT_EQ(PopOne(q), nullptr);
    EXPECT_EQ(q.totalSlots.load(), 2048u);
    EXPECT_EQ(q.head, q.tail);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks);
    SegmentedRingQueue_Destroy(&q);
    EXPECT_EQ(q.head, nullptr);
}

TEST(SegmentedRingQueue, PopCutsTheCountToTheContiguousRun) {
    SegmentedRingQueue q;
    SegmentedRingQueue_Construct(&q, kLabel, 4);
    for (uintptr_t i = 1; i <= 3; ++i) {
        void* item = Item(i);
        SegmentedRingQueue_Push(&q, &item);
    }
    uint64_t n = 2;
    EXPECT_EQ(*SegmentedRingQueue_Pop(&q, &n), Item(1));
    EXPECT_EQ(n, 2u);
    SegmentedRingQueue_Consume(&q, 2);
    // Items 3 and 4 sit in slots 2 and 3; item 5 wraps to slot 0.
    for (uintptr_t i = 4; i <= 5; ++i) {
        void* item = Item(i);
        ASSERT_TRUE(SegmentedRingQueue_Push(&q, &item));
    }
    n = 10;
    void** run = SegmentedRingQueue_Pop(&q, &n);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(run[0], Item(3));
    EXPECT_EQ(run[1], Item(4));
    SegmentedRingQueue_Consume(&q, 2);
    n = 10;
    EXPECT_EQ(*SegmentedRingQueue_Pop(&q, &n), Item(5));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(q.totalSlots.load(), 4u);  // the wrap fitted in the first segment
    SegmentedRingQueue_Destroy(&q);
}

TEST(SegmentedRingQueue, RefusesPushesPastTheSlotLimit) {
    SegmentedRingQueue q;
    SegmentedRingQueue_Construct(&q, kLabel, 2);
    q.slotLimit = 5;
    std::vector<uintptr_t> accepted;
    for (uintptr_t i = 1; i <= 8; ++i) {
        void* item = Item(i);
        if (SegmentedRingQueue_Push(&q, &item)) accepted.push_back(i);
    }
    // 2 slots, then a segment of min(4, 5): 6 slots, at the limit.
    EXPECT_EQ(accepted.size(), 6u);
    EXPECT_EQ(q.totalSlots.load(), 6u);
    for (uintptr_t i : accepted) EXPECT_EQ(PopOne(q), Item(i));
    SegmentedRingQueue_Destroy(&q);
}

TEST(SegmentedRingQueue, ZeroRequestReadsNothingAndKeepsTheHead) {
    SegmentedRingQueue q;
    SegmentedRingQueue_Construct(&q, kLabel, 1);
    void* a = Item(1);
    void* b = Item(2);
    SegmentedRingQueue_Push(&q, &a);
    SegmentedRingQueue_Push(&q, &b);
    EXPECT_EQ(PopOne(q), a);
    RingSegment* head = q.head;
    uint64_t n = 0;
    SegmentedRingQueue_Pop(&q, &n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(q.head, head);
    EXPECT_EQ(PopOne(q), b);
    SegmentedRingQueue_Destroy(&q);
}

// Slots are found by mask in power-of-two segments and by division in the
// others; pushes and pops take an inline path while the last look at the
// other side's counter allows them. Each mix runs many wraps and several
// segment changes against a plain FIFO, popping runs of varied length.
// A first size of 0 starts with one slot.
TEST(SegmentedRingQueue, KeepsFifoOrderOverWrapsForEverySegmentSize) {
    for (uint64_t first : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        for (uint64_t limit : {uint64_t{kSegmentedRingSlotLimit}, std::max<uint64_t>(first, 1) * 3}) {
            SegmentedRingQueue q;
            SegmentedRingQueue_Construct(&q, kLabel, first);
            q.slotLimit = limit;
            std::deque<void*> model;
            uintptr_t next = 1;
            for (int round = 0; round < 200; ++round) {
                const int pushes = 1 + (round * 7) % 5;
                for (int k = 0; k < pushes; ++k) {
                    void* item = Item(next++);
                    if (SegmentedRingQueue_Push(&q, &item)) model.push_back(item);
                }
                uint64_t wanted = 1 + uint64_t(round % 4);
                void** run = SegmentedRingQueue_Pop(&q, &wanted);
                ASSERT_LE(wanted, model.size()) << first << " " << round;
                if (model.empty()) continue;
                ASSERT_GE(wanted, 1u) << first << " " << round;
                for (uint64_t k = 0; k < wanted; ++k) {
                    ASSERT_EQ(run[k], model.front()) << first << " " << round;
                    model.pop_front();
                }
                SegmentedRingQueue_Consume(&q, wanted);
            }
            while (!model.empty()) {
                ASSERT_EQ(PopOne(q), model.front()) << first;
                model.pop_front();
            }
            EXPECT_EQ(PopOne(q), nullptr) << first;
            SegmentedRingQueue_Destroy(&q);
        }
    }
}

}  // namespace
}  // namespace orrery
