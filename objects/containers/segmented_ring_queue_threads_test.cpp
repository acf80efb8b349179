// One producer against one consumer across many segments: every item arrives
// once, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "objects/containers/segmented_ring_queue.h"
#include "platform/thread.h"

namespace orrery {
namespace {

TEST(SegmentedRingQueueThreads, OneProducerOneConsumerManySegments) {
    constexpr uintptr_t kItems = 300000;
    SegmentedRingQueue q;
    SegmentedRingQueue_Construct(&q, 9, 1);  // 1, 2, 4, ... slots: ~19 segments

    std::thread producer([&] {
        for (uintptr_t i = 1; i <= kItems; ++i) {
            void* item = reinterpret_cast<void*>(i);
            while (!SegmentedRingQueue_Push(&q, &item)) Platform_ThreadYield();
        }
    });

    uintptr_t expected = 1;
    while (expected <= kItems) {
        uint64_t n = 64;
        void** slot = SegmentedRingQueue_Pop(&q, &n);
        if (n == 0) {
            Platform_YieldProcessor();
            continue;
        }
        for (uint64_t k = 0; k < n; ++k) ASSERT_EQ(reinterpret_cast<uintptr_t>(slot[k]), expected++);
        SegmentedRingQueue_Consume(&q, n);
    }
    producer.join();
    uint64_t n = 1;
    SegmentedRingQueue_Pop(&q, &n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(q.head, q.tail);
    SegmentedRingQueue_Destroy(&q);
}

}  // namespace
}  // namespace orrery
