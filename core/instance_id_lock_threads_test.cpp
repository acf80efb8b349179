/*
 * Runs eight threads through nested read and write entries of the one process-wide lock and checks
 * that writers exclude everyone else. Counters detect overlap inside the sections, and the final
 * checks look for lost increments or a hold left behind.
 */
#include "core/instance_id_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orrery {
namespace {

TEST(InstanceIdLockThreads, NestedEntriesFromManyThreadsKeepExclusion) {
    std::atomic<int> writers{0};
    std::atomic<int> readers{0};
    // Deliberately not atomic: the write side alone protects it, so a failure of exclusion can
    // show up as a lost increment.
    int64_t guarded = 0;
    constexpr int kThreads = 8;
    constexpr int kIterations = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIterations; ++i) {
                // Adding t staggers the threads: at i = 0 threads 0, 3 and 6 write while the
                // others read.
                if ((i + t) % 3 == 0) {
                    InstanceIdLock_WriteEnter();
                    InstanceIdLock_ReadEnter();  // nested: counts only
                    EXPECT_EQ(writers.fetch_add(1), 0);
                    EXPECT_EQ(readers.load(), 0);
                    ++guarded;
                    writers.fetch_sub(1);
                    InstanceIdLock_ReadLeave();
                    InstanceIdLock_ReadLeave();
                } else {
                    InstanceIdLock_ReadEnter();
                    InstanceIdLock_ReadEnter();
                    // Each side raises its own counter before reading the other's, so when two
                    // such sections overlap at least one of them sees it.
                    readers.fetch_add(1);
                    EXPECT_EQ(writers.load(), 0);
                    readers.fetch_sub(1);
                    InstanceIdLock_ReadLeave();
                    InstanceIdLock_ReadLeave();
                }
                EXPECT_EQ(InstanceIdLock_Depth(), 0u);
            }
        });
    }
    for (auto& th : threads) th.join();
    int64_t expected = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kIterations; ++i) expected += (i + t) % 3 == 0;
    EXPECT_EQ(guarded, expected);
    EXPECT_EQ(InstanceIdLock_Lock()->state.load(), 0u);
}

}  // namespace
}  // namespace orrery
