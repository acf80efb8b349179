/*
 * Drives RwLock64 from several threads and checks who gets in and when. The first two tests hold a
 * read lock on the main thread so that the others must queue, poll the lock word until the queue
 * has the wanted shape, and only then release. The last test lets readers and writers collide
 * freely and looks for overlap or lost updates.
 */
#include "core/threading/rw_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace orrery {
namespace {

// There is no timeout: a condition that never comes true hangs the test instead of failing it.
template <class Pred>
void SpinUntil(Pred pred) {
    while (!pred()) Platform_ThreadYield();
}

uint64_t Readers(const RwLock64& l) { return RwLock64_Readers(l.state.load()); }
uint64_t Waiting(const RwLock64& l) { return RwLock64_Waiting(l.state.load()); }
uint64_t Writers(const RwLock64& l) { return RwLock64_Writers(l.state.load()); }

TEST(RwLock64Threads, ReadersQueuedBehindAWaitingWriterAreAdmittedTogether) {
    RwLock64 lock;
    RwLock64_ReadLock(&lock);  // the writer below only waits
    std::atomic<int> writerIn{0};
    std::atomic<int> readersIn{0};
    std::atomic<bool> releaseReaders{false};
    std::thread writer([&] {
        RwLock64_WriteLock(&lock);
        writerIn = 1;
        EXPECT_EQ(readersIn.load(), 0);
        RwLock64_WriteUnlock(&lock);
    });
    // The writer must be counted before any reader starts, since a reader arriving earlier would
    // become active instead of queueing.
    SpinUntil([&] { return Writers(lock) == 1; });
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            RwLock64_ReadLock(&lock);
            readersIn.fetch_add(1);
            // Each reader keeps its lock until told to leave, so a readersIn of 3 means that all
            // three hold it together.
            SpinUntil([&] { return releaseReaders.load(); });
            RwLock64_ReadUnlock(&lock);
        });
    }
    SpinUntil([&] { return Waiting(lock) == 3; });  // queued, not active
    // The one active reader is the main thread; the three queued ones appear only in the waiting
    // field.
    EXPECT_EQ(Readers(lock), 1u);
    EXPECT_EQ(writerIn.load(), 0);

    RwLock64_ReadUnlock(&lock);  // last reader out hands over to the writer
    writer.join();
    EXPECT_EQ(writerIn.load(), 1);
    // The writer's release moved all three into the active field at once.
    SpinUntil([&] { return readersIn.load() == 3; });
    EXPECT_EQ(Waiting(lock), 0u);
    EXPECT_EQ(Writers(lock), 0u);
    releaseReaders = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(lock.state.load(), 0u);
}

TEST(RwLock64Threads, LastReaderWakesOneWriterWhoseReleaseWakesTheOther) {
    RwLock64 lock;
    RwLock64_ReadLock(&lock);
    std::atomic<int> inside{0};
    std::atomic<int> entered{0};
    std::atomic<bool> leave{false};
    auto writerBody = [&] {
        RwLock64_WriteLock(&lock);
        // fetch_add returns the old value, so 0 means that no other writer was inside.
        EXPECT_EQ(inside.fetch_add(1), 0);
        entered.fetch_add(1);
        SpinUntil([&] { return leave.load(); });
        inside.fetch_sub(1);
        RwLock64_WriteUnlock(&lock);
    };
    std::thread w1(writerBody);
    std::thread w2(writerBody);
    // Both writers are queued before the reader leaves, so its single release has two candidates
    // and may admit only one.
    SpinUntil([&] { return Writers(lock) == 2; });
    RwLock64_ReadUnlock(&lock);
    SpinUntil([&] { return entered.load() == 1; });
    // A writer stays in the count while it holds the lock, so admitting the first leaves the field
    // at 2.
    EXPECT_EQ(Writers(lock), 2u);  // the holder and one still queued
    EXPECT_EQ(Readers(lock), 0u);
    leave = true;
    w1.join();
    w2.join();
    EXPECT_EQ(entered.load(), 2);
    EXPECT_EQ(lock.state.load(), 0u);
}

// Readers and writers from many threads: writers are exclusive, readers never
// see a writer inside, and the protected counters add up.
TEST(RwLock64Threads, ManyThreadsKeepExclusion) {
    RwLock64 lock;
    std::atomic<int> writersInside{0};
    std::atomic<int> readersInside{0};
    // A plain integer on purpose: only the lock protects it, and a lost increment would show in
    // the final sum.
    int64_t guarded = 0;
    constexpr int kThreads = 8;
    constexpr int kIterations = 3000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIterations; ++i) {
                // Picks every fourth iteration, shifted by the thread number so that threads write
                // at different steps. Each thread writes 3000 / 4 = 750 times, and eight threads
                // make 6000.
                if ((i + t) % 4 == 0) {
                    RwLock64_WriteLock(&lock);
                    EXPECT_EQ(writersInside.fetch_add(1), 0);
                    EXPECT_EQ(readersInside.load(), 0);
                    ++guarded;
                    writersInside.fetch_sub(1);
                    RwLock64_WriteUnlock(&lock);
                } else {
                    RwLock64_ReadLock(&lock);
                    readersInside.fetch_add(1);
                    EXPECT_EQ(writersInside.load(), 0);
                    // volatile keeps the compiler from dropping this otherwise unused read of the
                    // guarded value.
                    volatile int64_t seen = guarded;
                    (void)seen;
                    readersInside.fetch_sub(1);
                    RwLock64_ReadUnlock(&lock);
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(guarded, kThreads * kIterations / 4);
    EXPECT_EQ(lock.state.load(), 0u);
}

}  // namespace
}  // namespace orrery
