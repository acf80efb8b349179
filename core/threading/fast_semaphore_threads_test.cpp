#include "core/threading/fast_semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace orrery {
namespace {

template <class Pred>
void SpinUntil(Pred pred) {
    while (!pred()) Platform_ThreadYield();
}

TEST(FastSemaphoreThreads, SignalOfThreeWithTwoSleepersWakesTwoAndKeepsOne) {
    FastSemaphore sem;
    std::thread a([&] { FastSemaphore_Wait(&sem); });
    std::thread b([&] { FastSemaphore_Wait(&sem); });
    SpinUntil([&] { return sem.count.load() == -2; });  // both committed to waiting
    FastSemaphore_Signal(&sem, 3);
    a.join();
    b.join();
    EXPECT_EQ(sem.count.load(), 1);
    EXPECT_EQ(sem.wake.load(), 0);  // both granted wake-ups were taken
    EXPECT_TRUE(FastSemaphore_WaitTimeout(&sem, 0));
    EXPECT_EQ(sem.count.load(), 0);
}

TEST(FastSemaphoreThreads, TimedWaiterIsWokenBySignal) {
    FastSemaphore sem;
    std::atomic<bool> got{false};
    std::thread waiter([&] { got = FastSemaphore_WaitTimeout(&sem, -1); });
    SpinUntil([&] { return sem.count.load() == -1; });
    FastSemaphore_Signal(&sem, 1);
    waiter.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(sem.count.load(), 0);
    EXPECT_EQ(sem.wake.load(), 0);
}

// Every unit given is taken exactly once or stays counted, whether the taker
// found it counted, slept for it, or timed out just as it arrived.
TEST(FastSemaphoreThreads, ManyTakersAccountForEverySignal) {
    FastSemaphore sem;
    constexpr int kBlocking = 4;
    constexpr int kTimed = 4;
    constexpr int kPerBlocking = 3000;
    std::atomic<int> blockingDone{0};
    std::atomic<bool> stop{false};
    std::atomic<int64_t> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kBlocking; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerBlocking; ++i) FastSemaphore_Wait(&sem);
            taken.fetch_add(kPerBlocking);
            blockingDone.fetch_add(1);
        });
    }
    for (int t = 0; t < kTimed; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; !stop.load(); ++i)
                if (FastSemaphore_WaitTimeout(&sem, i % 3)) taken.fetch_add(1);
        });
    }
    int64_t signalled = 0;
    while (blockingDone.load() < kBlocking) {
        // Keep the count far below the idle cap, which would drop units.
        if (sem.count.load() > 64) {
            Platform_ThreadYield();
            continue;
        }
        FastSemaphore_Signal(&sem, static_cast<uint16_t>(1 + signalled % 3));
        signalled += 1 + signalled % 3;
    }
    stop = true;
    for (auto& th : threads) th.join();
    EXPECT_EQ(sem.wake.load(), 0);
    EXPECT_GE(sem.count.load(), 0);
    EXPECT_EQ(signalled, taken.load() + sem.count.load());
}

}  // namespace
}  // namespace orrery
