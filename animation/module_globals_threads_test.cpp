// Many threads raising the module counter and wrapping nodes at once: the
// counter hands out each value once and stops at its limit; every node gets
// one entry however many threads wrap it, and the pool's pops and pushes
// stay consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "animation/graph_node.h"
#include "animation/module_globals.h"

namespace orrery {
namespace {

constexpr int kThreads = 8;

TEST(ModuleGlobalsThreadsTest, TheCounterHandsOutEveryValueOnceUpToItsLimit) {
    g_moduleState.counter = 0;
    std::vector<std::vector<int32_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kModuleCounterLimit / 4; ++i) taken[t].push_back(ModuleState_NextCounter());
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<int32_t> all;
    for (const auto& values : taken) all.insert(all.end(), values.begin(), values.end());
    const auto zeros = std::count(all.begin(), all.end(), 0);
    all.erase(std::remove(all.begin(), all.end(), 0), all.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(kModuleCounterLimit));
    for (int32_t i = 0; i < kModuleCounterLimit; ++i) ASSERT_EQ(all[i], i + 1);
    EXPECT_EQ(zeros, static_cast<long>(kThreads * (kModuleCounterLimit / 4) - kModuleCounterLimit));
    EXPECT_EQ(g_moduleState.counter.load(), kModuleCounterLimit);
    g_moduleState.counter = 0;
}

TEST(ModuleGlobalsThreadsTest, WrappingTakesAndReturnsPoolEntriesFromManyThreads) {
    GraphNode_InitPool();
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread's own nodes: wrapping pops entries, destroying pushes them back.
                GraphNode* node = Node_Create(GraphNodeKind::Clip);
                NodeHandle a{}, b{};
                Node_WrapHandle(node, &a);
                Node_WrapHandle(node, &b);
                if (a.entry != b.entry || Node_FromHandle(a) != node) ++mismatches;
                Node_Destroy(node);
                if (Node_FromHandle(a) != nullptr) ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    GraphNode_DestroyPool();
}

}  // namespace
}  // namespace orrery
