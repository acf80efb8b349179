#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/threading/futex_mutex.h"

namespace orrery {
namespace {

// A plain counter incremented under the lock by many threads: any lost
// exclusion shows as a lost increment (and as a race under tsan).
TEST(FutexMutexThreads, ExcludesAndLeavesTheWordFree) {
    FutexMutex mutex;
    uint64_t counter = 0;
    constexpr int kThreads = 8, kRounds = 100000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                FutexMutexLock guard(mutex);
                ++counter;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, uint64_t{kThreads} * kRounds);
    EXPECT_EQ(mutex.word.load(), 0u);
    EXPECT_TRUE(FutexMutex_TryLock(&mutex));
    EXPECT_FALSE(FutexMutex_TryLock(&mutex));
    FutexMutex_Unlock(&mutex);
}

// A thread that slept on the lock holds it with the word at 2, so its own
// unlock wakes one (possible) sleeper and frees the word.
TEST(FutexMutexThreads, AThreadThatSleptHoldsTheLockMarkedContended) {
    FutexMutex mutex;
    FutexMutex_Lock(&mutex);
    uint32_t wordWhileHeld = 0;
    std::thread waiter([&] {
        FutexMutex_Lock(&mutex);
        wordWhileHeld = mutex.word.load();
        FutexMutex_Unlock(&mutex);
    });
    while (mutex.word.load() != 2) std::this_thread::yield();
    FutexMutex_Unlock(&mutex);
    waiter.join();
    EXPECT_EQ(wordWhileHeld, 2u);
    EXPECT_EQ(mutex.word.load(), 0u);
}

}  // namespace
}  // namespace orrery
