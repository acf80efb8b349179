// Several consumers pop while a producer appends: every node is taken exactly
// once. Threads that pop and append the same nodes again, as a free list is
// used, never hold one node together and lose none.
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

struct PooledNode {
    PooledNode* next;
    std::atomic<int> owners;  // threads that hold this node right now
};

// A pool small enough that the queue keeps running down to its last node, so
// pops race appends into an emptied queue and the taking-last marker, and
// heads come back with the same node under a newer tag.
TEST(LockFreeQueueThreads, ThreadsRecyclingOnePoolNeverShareOrLoseANode) {
    constexpr int kNodes = 12;
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<PooledNode> nodes(kNodes);
    LockFreeQueue q;
    LockFreeQueue_Init(&q);
    for (PooledNode& n : nodes) {
        n.owners.store(0, std::memory_order_relaxed);
        LockFreeQueue_Push(&q, &n);
    }
    std::atomic<int> doubleHeld{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            PooledNode* held[3];
            for (int r = 0; r < kRounds; ++r) {
                int n = 0;
                for (; n < 1 + r % 3; ++n) {
                    held[n] = static_cast<PooledNode*>(LockFreeQueue_Pop(&q));
                    if (held[n] == nullptr) break;
                    if (held[n]->owners.fetch_add(1) != 0) doubleHeld.fetch_add(1);
                }
                for (int k = 0; k < n; ++k) {
                    held[k]->owners.fetch_sub(1);
                    LockFreeQueue_Push(&q, held[k]);
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(doubleHeld.load(), 0);
    std::vector<int> found(kNodes, 0);
    while (auto* n = static_cast<PooledNode*>(LockFreeQueue_Pop(&q))) ++found[n - nodes.data()];
    EXPECT_EQ(found, std::vector<int>(kNodes, 1));
    EXPECT_EQ(q.tail, 0u);
}

}  // namespace
}  // namespace orrery
