/*
 * Stresses the instance id lock with read entries, write entries and scoped lookup sections,
 * nested in one another on several threads. Atomic counters raised inside the entries reveal a
 * writer overlapping another holder, and the lock's state word must be zero once the threads have
 * joined. Read and write entries alike are closed by InstanceIdLock_ReadLeave, one call per enter.
 */
#include "core/threading/instance_id_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orrery {
namespace {

TEST(InstanceIdLockThreads, NestedEntriesFromManyThreadsKeepExclusion) {
    std::atomic<int> writers{0};
    std::atomic<int> readers{0};
    // A plain integer, so an increment lost to two overlapping writers would show in the final
    // total.
    int64_t guarded = 0;
    constexpr int kThreads = 8;
    constexpr int kIterations = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIterations; ++i) {
                if ((i + t) % 3 == 0) {
                    InstanceIdLock_WriteEnter();
                    InstanceIdLock_ReadEnter();  // nested: counts only
                    EXPECT_EQ(writers.fetch_add(1), 0);
                    // A reader lowers its count before it leaves, so a write holder finds no
                    // leftover one here.
                    EXPECT_EQ(readers.load(), 0);
                    ++guarded;
                    writers.fetch_sub(1);
                    InstanceIdLock_ReadLeave();
                    InstanceIdLock_ReadLeave();
                } else {
                    InstanceIdLock_ReadEnter();
                    InstanceIdLock_ReadEnter();
                    readers.fetch_add(1);
                    EXPECT_EQ(writers.load(), 0);
                    readers.fetch_sub(1);
                    InstanceIdLock_ReadLeave();
                    InstanceIdLock_ReadLeave();
                }
                // Other threads may be inside at this moment, so the depth has to be the calling
                // thread's own.
                EXPECT_EQ(InstanceIdLock_Depth(), 0u);
            }
        });
    }
    for (auto& th : threads) th.join();
    // Threads start at different remainders, so their shares differ: 667 for t = 0, 666 for t = 1,
    // and 5333 over all eight.
    int64_t expected = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kIterations; ++i) expected += (i + t) % 3 == 0;
    EXPECT_EQ(guarded, expected);
    EXPECT_EQ(InstanceIdLock_Lock()->state.load(), 0u);
}

// Lookup sections keep writers out, and a lookup inside an entry of the same
// thread never queues behind a waiting writer (which would wait for that very
// entry): a worker inside its read entry, or holding the write side, reads
// without taking the read side again.
TEST(InstanceIdLockThreads, LookupSectionsExcludeWritersAndNestWithoutQueueing) {
    std::atomic<int> writers{0};
    constexpr int kThreads = 8;
    constexpr int kIterations = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIterations; ++i) {
                // Remainders 2 and 3 both reach default, so half of the iterations take a bare
                // lookup section.
                switch ((i + t) % 4) {
                    case 0: {
                        InstanceIdLock_WriteEnter();
                        EXPECT_EQ(writers.fetch_add(1), 0);
                        { InstanceIdLookupSection nested; }
                        // Lowered before the leave; after it the next writer could already be in
                        // and find 1.
                        writers.fetch_sub(1);
                        InstanceIdLock_ReadLeave();
                        break;
                    }
                    case 1: {
                        InstanceIdLock_ReadEnter();
                        {
                            InstanceIdLookupSection nested;
                            EXPECT_EQ(writers.load(), 0);
                        }
                        InstanceIdLock_ReadLeave();
                        break;
                    }
                    default: {
                        InstanceIdLookupSection section;
                        EXPECT_EQ(writers.load(), 0);
                        break;
                    }
                }
                EXPECT_EQ(InstanceIdLock_Depth(), 0u);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(InstanceIdLock_Lock()->state.load(), 0u);
}

TEST(InstanceIdLockThreads, LookupInsideAReadEntryPassesAWaitingWriter) {
    std::atomic<bool> writerIn{false};
    std::thread reader([&] {
        InstanceIdLock_ReadEnter();
        std::thread writer([&] {
            InstanceIdLock_WriteEnter();
            writerIn = true;
            InstanceIdLock_ReadLeave();
        });
        // Wait until the writer is counted, so a fresh read side would queue.
        while (RwLock64_Writers(InstanceIdLock_Lock()->state.load()) == 0) std::this_thread::yield();
        { InstanceIdLookupSection nested; }
        // The end of the nested section must not give up the outer read entry, or the writer could
        // get in. Had the section queued instead, the test would hang above rather than fail.
        EXPECT_FALSE(writerIn.load());
        InstanceIdLock_ReadLeave();
        // Joining before the leave would deadlock, because the writer cannot finish while this
        // entry is held.
        writer.join();
    });
    reader.join();
    EXPECT_TRUE(writerIn.load());
    EXPECT_EQ(InstanceIdLock_Lock()->state.load(), 0u);
}

}  // namespace
}  // namespace orrery
