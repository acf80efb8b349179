#include "core/threading/lock_word_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orrery {
namespace {

// More threads than cores take a lock word's exclusive and shared holds in
// turn: every exclusive section sees no other holder, every increment made
// under it survives, and the word ends free. With waiters asleep rather than
// spinning, the run ends however the threads are scheduled.
TEST(LockWordWaitThreads, ExclusiveAndSharedHoldsExcludeEachOtherUnderContention) {
    std::atomic<int64_t> word{0};
    int64_t guarded = 0;  // written only under the exclusive hold
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    constexpr int kThreads = 16;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                if ((r + t) % 4 == 0) {
                    LockWord_AcquireExclusive(&word, int64_t{-15});
                    if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
                    ++guarded;
                    inside.fetch_sub(1);
                    LockWord_ReleaseExclusive(&word);
                } else {
                    LockWord_AcquireShared(&word);
                    if (word.load() < 0) overlaps.fetch_add(1);
                    (void)guarded;
                    LockWord_ReleaseShared(&word);
                }
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(guarded, int64_t{kThreads} * kRounds / 4);
    EXPECT_EQ(word.load(), 0);
}

// A waiter pauses a bounded number of times and then sleeps; a release wakes
// it, and it takes the word.
TEST(LockWordWaitThreads, AWaiterSleepsAfterItsSpinsAndTheReleaseWakesIt) {
    LockWordWaiter counting;
    std::atomic<int32_t> scratch{1};
    for (int i = 0; i < kLockWordSpins; ++i) {
        EXPECT_FALSE(counting.WillSleep());
        counting.Wait(scratch, 2);  // differs: a pause, no sleep
    }
    EXPECT_TRUE(counting.WillSleep());

    std::atomic<int32_t> word{0};
    LockWord_AcquireExclusive(&word, 1);
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        LockWord_AcquireExclusive(&word, 2);
        taken = true;
        LockWord_ReleaseExclusive(&word);
    });
    // Long enough for the waiter to use up its spins and go to sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load());
    LockWord_ReleaseExclusive(&word);
    waiter.join();
    EXPECT_TRUE(taken.load());
    EXPECT_EQ(word.load(), 0);
}

}  // namespace
}  // namespace orrery
