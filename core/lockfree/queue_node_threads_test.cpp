// Threads append to the global node queue at once: every node is linked once,
// and each thread's nodes stay in its own order.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/lockfree/queue_node.h"

namespace orrery {
namespace {

TEST(QueueNodeThreads, ConcurrentAppendsLinkEveryNodeOnce) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    std::vector<QueueNode*> before;
    for (QueueNode* n = QueueNode_Head(); n != nullptr; n = n->next.load()) before.push_back(n);

    QueueNode_SetCondition(true);
    std::vector<std::vector<QueueNode*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kPerThread; ++i) made[t].push_back(QueueNode_Allocate().node);
        });
    }
    for (std::thread& t : threads) t.join();
    QueueNode_SetCondition(false);

    std::vector<QueueNode*> linked;
    for (QueueNode* n = QueueNode_Head(); n != nullptr; n = n->next.load()) linked.push_back(n);
    ASSERT_EQ(linked.size(), before.size() + kThreads * kPerThread);
    const std::set<QueueNode*> unique(linked.begin(), linked.end());
    EXPECT_EQ(unique.size(), linked.size());
    for (const std::vector<QueueNode*>& own : made) {
        size_t at = 0;
        for (QueueNode* n : linked)
            if (at < own.size() && n == own[at]) ++at;
        EXPECT_EQ(at, own.size());  // this thread's nodes in the order it made them
    }
}

}  // namespace
}  // namespace orrery
