#include "core/threading/waiter_semaphore.h"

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

TEST(WaiterSemaphoreThreads, ReleaseWithoutWaitersIsDropped) {
    WaiterSemaphore semaphore;
    WaiterSemaphore_Release(&semaphore, 5);
    EXPECT_EQ(semaphore.waiting.load(), 0);
    // No token was kept for a later waiter: it stays asleep until the next release.
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        WaiterSemaphore_Wait(&semaphore);
        woke = true;
    });
    SpinUntil([&] { return semaphore.waiting.load() == 1; });
    for (int i = 0; i < 100; ++i) Platform_ThreadYield();
    EXPECT_FALSE(woke.load());
    WaiterSemaphore_Release(&semaphore, 1);
    waiter.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(semaphore.waiting.load(), 0);
}

// n is the smaller of the count and the waiters; 65535 wakes all of them.
TEST(WaiterSemaphoreThreads, ReleaseWakesAtMostTheWaitingCount) {
    WaiterSemaphore semaphore;
    constexpr int kWaiters = 4;
    std::atomic<int> woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kWaiters; ++i)
        threads.emplace_back([&] {
            WaiterSemaphore_Wait(&semaphore);
            woken.fetch_add(1);
        });
    SpinUntil([&] { return semaphore.waiting.load() == kWaiters; });
    WaiterSemaphore_Release(&semaphore, 1);
    SpinUntil([&] { return woken.load() == 1; });
    EXPECT_EQ(semaphore.waiting.load(), kWaiters - 1);
    WaiterSemaphore_Release(&semaphore, kWaiterSemaphoreReleaseAll);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(woken.load(), kWaiters);
    EXPECT_EQ(semaphore.waiting.load(), 0);
    // Nothing left over for a later waiter.
    EXPECT_FALSE(FastSemaphore_WaitTimeout(&semaphore.tokens, 0));
}

// A consumer that publishes itself as waiting under the lock never misses a
// producer that changes the state and releases under the same lock.
TEST(WaiterSemaphoreThreads, WaitUnlockingLosesNoHandOff) {
    WaiterSemaphore semaphore;
    FutexMutex lock;
    int available = 0;
    bool done = false;
    constexpr int kItems = 20000;
    std::thread consumer([&] {
        int taken = 0;
        FutexMutex_Lock(&lock);
        while (taken < kItems) {
            if (available > 0) {
                --available;
                ++taken;
                continue;
            }
            WaiterSemaphore_WaitUnlocking(&semaphore, &lock);
            FutexMutex_Lock(&lock);
        }
        done = true;
        FutexMutex_Unlock(&lock);
    });
    for (int i = 0; i < kItems; ++i) {
        FutexMutex_Lock(&lock);
        ++available;
        WaiterSemaphore_Release(&semaphore, 1);
        FutexMutex_Unlock(&lock);
    }
    consumer.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(available, 0);
}

}  // namespace
}  // namespace orrery
