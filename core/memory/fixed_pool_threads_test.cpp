/*
 * Runs the first pool from eight threads at once: first a race to build it, then many rounds of
 * acquire and release. Block counts under label 62 show whether surplus pools and records were
 * freed, and a user word in each record shows whether two threads ever hold the same one.
 */
#include "core/memory/fixed_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace orrery {
namespace {

int64_t Blocks() { return AllocatorHub_LabelStats(kFixedPoolLabel).blocks; }

TEST(FixedPoolThreads, ThreadsRacingToTheFirstAcquireEndWithOnePool) {
    // The race needs a pool that does not exist yet.
    FixedPool_Destroy();
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<PoolRecord*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread reports in and then spins on go, so the first acquires start as close
            // together as possible.
            ready.fetch_add(1);
            while (!go.load()) Platform_YieldProcessor();
            got[t] = FixedPool_Acquire();
        });
    }
    while (ready.load() != kThreads) Platform_ThreadYield();
    go = true;
    for (auto& th : threads) th.join();
    // The losers' pools and records are gone; every thread got its own record.
    EXPECT_EQ(Blocks(), 1 + 32);
    for (int a = 0; a < kThreads; ++a)
        for (int b = a + 1; b < kThreads; ++b) EXPECT_NE(got[a], got[b]);
    for (PoolRecord*& r : got) FixedPool_Release(&r);
    FixedPool_Destroy();
    EXPECT_EQ(Blocks(), 0);
}

TEST(FixedPoolThreads, AcquireAndReleaseFromManyThreads) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 5000;
    std::atomic<int> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                PoolRecord* r = FixedPool_Acquire();
                // Nobody else holds it: its user word is ours to bump.
                if (r->user[1] != 0) shared.fetch_add(1);
                r->user[1] = 1;
                LabeledArray_PushBack(r->data, uint64_t{1});
                // Clear the mark before the release: the pool leaves user words alone, so the next
                // holder would read a leftover 1 as sharing.
                r->user[1] = 0;
                FixedPool_Release(&r);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(shared.load(), 0);
    // The limit is 41. Data arrays are also under label 62, so storage that a reset failed to free
    // would count here too.
    EXPECT_LE(Blocks(), 1 + 32 + kThreads);
    FixedPool_Destroy();
    EXPECT_EQ(Blocks(), 0);
}

}  // namespace
}  // namespace orrery
