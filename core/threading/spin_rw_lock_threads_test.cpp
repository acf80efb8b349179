#include "core/threading/spin_rw_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orrery {
namespace {

TEST(SpinRwLock, ReadersCountAndTheWriterOwnsTheWholeWord) {
    SpinRwLock lock;
    SpinRwLock_AcquireRead(&lock);
    SpinRwLock_AcquireRead(&lock);
    EXPECT_EQ(lock.word.load(), 2u);
    SpinRwLock_ReleaseRead(&lock);
    SpinRwLock_ReleaseRead(&lock);
    EXPECT_EQ(lock.word.load(), 0u);
    SpinRwLock_AcquireWrite(&lock);
    EXPECT_EQ(lock.word.load(), kSpinRwLockWriter);
    SpinRwLock_ReleaseWrite(&lock);
    EXPECT_EQ(lock.word.load(), 0u);
}

// A writer held off by a reader goes to sleep on the word and gets the lock
// once the reader leaves: the reader's release wakes it.
TEST(SpinRwLockThreads, AWaitingWriterSleepsAndGetsInAfterTheReaderLeaves) {
    SpinRwLock lock;
    SpinRwLock_AcquireRead(&lock);
    const uint64_t sleepsBefore = SpinRwLock_WriterSleeps();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        SpinRwLock_AcquireWrite(&lock);
        written = true;
        SpinRwLock_ReleaseWrite(&lock);
    });
    while (SpinRwLock_WriterSleeps() < sleepsBefore + 1) std::this_thread::yield();
    EXPECT_FALSE(written.load());
    SpinRwLock_ReleaseRead(&lock);
    writer.join();
    EXPECT_TRUE(written.load());
    EXPECT_EQ(lock.word.load(), 0u);
}

// Readers never see a writer's half-done update of two guarded words.
TEST(SpinRwLockThreads, ReadersNeverSeeAHalfWrittenPair) {
    SpinRwLock lock;
    uint64_t a = 0;
    uint64_t b = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                SpinRwLock_AcquireRead(&lock);
                if (a != b) ++torn;
                SpinRwLock_ReleaseRead(&lock);
            }
        });
    for (int i = 0; i < 20000; ++i) {
        SpinRwLock_AcquireWrite(&lock);
        ++a;
        ++b;
        SpinRwLock_ReleaseWrite(&lock);
    }
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(a, 20000u);
}

}  // namespace
}  // namespace orrery
