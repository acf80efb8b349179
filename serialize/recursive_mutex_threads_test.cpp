/*
 * Stresses one shared RecursiveMutex from eight threads that nest their locks; overlapping holders
 * could show up as a short total.
 */
#include "serialize/recursive_mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orrery {
namespace {

TEST(RecursiveMutexThreads, ManyThreadsNestAndExclude) {
    RecursiveMutex m;
    // Deliberately not atomic: the mutex alone must keep the increments apart.
    int64_t guarded = 0;
    constexpr int kThreads = 8;
    constexpr int kIterations = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIterations; ++i) {
                const uint32_t spin = (i + t) % 3 == 0 ? 0 : 200;
                RecursiveMutex_Lock(&m, spin);
                RecursiveMutex_Lock(&m, spin);
                ++guarded;
                RecursiveMutex_Unlock(&m);
                // Still inside the outer lock, so this fails to add up if the inner unlock
                // releases the mutex.
                ++guarded;
                RecursiveMutex_Unlock(&m);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(guarded, 2 * kThreads * kIterations);
    EXPECT_EQ(m.lock.load(), 0u);
}

}  // namespace
}  // namespace orrery
