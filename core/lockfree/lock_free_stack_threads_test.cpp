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
// them back, half of them one at a time and half as chains. A lost or
// duplicated node would show as a wrong final count, a doubly held node as
// owners > 1, and every exchange's tag step must show.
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
        threads.emplace_back([&, chains = t % 2 == 1] {
            Node* held[4];
            for (int r = 0; r < kRounds; ++r) {
                const int most = 1 + r % 4;
                int n = 0;
                if (chains) {
                    uint32_t count = 0;
                    Node* node = static_cast<Node*>(LockFreeStack_PopChain(&stack, most, &count));
                    if (count != 0) successes.fetch_add(1);
                    for (; n < static_cast<int>(count); ++n, node = node->link) held[n] = node;
                } else {
                    for (; n < most; ++n) {
                        held[n] = static_cast<Node*>(LockFreeStack_Pop(&stack));
                        if (held[n] == nullptr) break;
                        successes.fetch_add(1);
                    }
                }
                for (int k = 0; k < n; ++k)
                    if (held[k]->owners.fetch_add(1) != 0) doubleHeld.fetch_add(1);
                if (chains && n != 0) {
                    for (int k = 0; k < n; ++k) held[k]->owners.fetch_sub(1);
                    for (int k = 0; k + 1 < n; ++k) LockFreeStack_SetLink(held[k], held[k + 1]);
                    LockFreeStack_PushChain(&stack, held[0], held[n - 1]);
                    successes.fetch_add(1);
                    continue;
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
