#include "core/lockfree/lock_free_stack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orrery {
namespace {

struct Node {
    Node* link;
    std::atomic<int> owners;  // threads that hold this node right now
    int id;
};

// Threads pop nodes, check that no other thread holds the same node, and push
// them back. A lost or duplicated node would show as a wrong final count, a
// doubly held node as owners > 1, and every operation's tag step must show.
TEST(LockFreeStackThreads, ManyThreadsNeverShareOrLoseANode) {
    constexpr int kNodes = 64;
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    LockFreeStack stack{};
    std::vector<Node> nodes(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        nodes[i].id = i;
        nodes[i].owners = 0;
        LockFreeStack_Push(&stack, &nodes[i]);
    }
    std::atomic<uint64_t> successes{kNodes};
    std::atomic<int> doubleHeld{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            Node* held[4];
            for (int r = 0; r < kRounds; ++r) {
                int n = 0;
                for (; n < 1 + r % 4; ++n) {
                    held[n] = static_cast<Node*>(LockFreeStack_Pop(&stack));
                    if (held[n] == nullptr) break;
                    successes.fetch_add(1);
                    if (held[n]->owners.fetch_add(1) != 0) doubleHeld.fetch_add(1);
                }
                for (int k = 0; k < n; ++k) {
                    held[k]->owners.fetch_sub(1);
                    LockFreeStack_Push(&stack, held[k]);
                    successes.fetch_add(1);
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(doubleHeld.load(), 0);
    EXPECT_EQ(LockFreeStack_ReadHead(&stack).tag, successes.load());
    std::vector<bool> seen(kNodes, false);
    int count = 0;
    while (auto* n = static_cast<Node*>(LockFreeStack_Pop(&stack))) {
        EXPECT_FALSE(seen[n->id]);
        seen[n->id] = true;
        ++count;
    }
    EXPECT_EQ(count, kNodes);
}

}  // namespace
}  // namespace orrery
