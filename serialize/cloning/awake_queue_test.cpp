#include "serialize/cloning/awake_queue.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orrery {
namespace {

using Woken = std::vector<std::pair<int32_t, int32_t>>;  // {id, mode}

TEST(AwakeQueueTest, WakesBucketsInClassOrderAndEntriesInAddOrder) {
    const int classA = 0, classB = 0;
    AwakeQueue queue;
    AwakeQueue_Init(&queue, 1, 8);
    const uint32_t b = AwakeQueue_BucketFor(&queue, &classB, 7);
    const uint32_t a = AwakeQueue_BucketFor(&queue, &classA, 3);
    EXPECT_EQ(AwakeQueue_BucketFor(&queue, &classB, 7), b);
    AwakeQueue_Add(&queue, b, {nullptr, 10, &classB});
    AwakeQueue_Add(&queue, a, {nullptr, 20, &classA});
    AwakeQueue_Add(&queue, b, {nullptr, 11, &classB});
    AwakeQueue_Add(&queue, a, {nullptr, 21, &classA});
    AwakeQueue_Add(&queue, 99, {nullptr, 30, &classA});  // no such bucket: dropped
    Woken woken;
    AwakeQueue_Run(
        &queue, 4,
        [](const AwakeQueueEntry& e, int32_t mode, void* user) {
            static_cast<Woken*>(user)->push_back({e.instanceId, mode});
        },
        &woken);
    EXPECT_EQ(woken, (Woken{{20, 4}, {21, 4}, {10, 4}, {11, 4}}));
    EXPECT_TRUE(queue.buckets.empty());
    AwakeQueue_Destroy(&queue);
}

}  // namespace
}  // namespace orrery
