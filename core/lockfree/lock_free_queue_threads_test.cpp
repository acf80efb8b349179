// Several consumers pop while a producer appends: every node is taken exactly
// once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/lockfree/lock_free_queue.h"
#include "platform/thread.h"

namespace orrery {
namespace {

struct Node {
    Node* next;
    std::atomic<int> taken;
};

TEST(LockFreeQueueThreads, ConsumersAgainstAnAppendingProducerTakeEachNodeOnce) {
    constexpr int kNodes = 200000;
    constexpr int kConsumers = 4;
    std::vector<Node> nodes(kNodes);
    for (Node& n : nodes) n.taken.store(0, std::memory_order_relaxed);
    LockFreeQueue q;
    LockFreeQueue_Init(&q);
    std::atomic<int> takenTotal{0};

    std::vector<std::thread> consumers;
    for (int c = 0; c < kConsumers; ++c) {
        consumers.emplace_back([&] {
            while (takenTotal.load(std::memory_order_relaxed) < kNodes) {
                auto* n = static_cast<Node*>(LockFreeQueue_Pop(&q));
                if (n == nullptr) {
                    Platform_YieldProcessor();
                    continue;
                }
                n->taken.fetch_add(1, std::memory_order_relaxed);
                takenTotal.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    for (Node& n : nodes) LockFreeQueue_Push(&q, &n);
    for (std::thread& t : consumers) t.join();

    EXPECT_EQ(takenTotal.load(), kNodes);
    int wrong = 0;
    for (Node& n : nodes) wrong += n.taken.load() != 1;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(LockFreeQueue_Pop(&q), nullptr);
    EXPECT_EQ(q.tail, 0u);
}

}  // namespace
}  // namespace orrery
