#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/threading/recursive_mutex.h"
#include "platform/platform.h"

// Every wake the mutex issues passes through here on its way to the platform
// layer (the test binary is linked with --wrap for this call).
namespace {
std::atomic<int> g_wakeCalls{0};
}

extern "C" void __real__ZN6orrery28Platform_WakeByAddressSingleEPVKv(const volatile void* address);
extern "C" void __wrap__ZN6orrery28Platform_WakeByAddressSingleEPVKv(const volatile void* address) {
    g_wakeCalls.fetch_add(1);
    __real__ZN6orrery28Platform_WakeByAddressSingleEPVKv(address);
}

namespace orrery {
namespace {

// Waits (bounded) until the lock word reads `value`.
bool WaitForWord(const RecursiveMutex& m, uint32_t value) {
    for (int i = 0; i < 20'000'000; ++i) {
        if (m.lockWord.load() == value) return true;
        Platform_ThreadYield();
    }
    return false;
}

TEST(RecursiveMutexThreads, SleeperIsWokenAndItsOwnUnlockWakesAgain) {
    for (uint32_t spin : {200u, 0u}) {
        SCOPED_TRACE(spin);
        RecursiveMutex m;
        RecursiveMutex_Lock(&m, 200);
        ASSERT_EQ(m.lockWord.load(), 1u);

        std::atomic<uint32_t> wordSeenByLocker{0};
        int wakesAtStart = g_wakeCalls.load();
        std::thread locker([&] {
            RecursiveMutex_Lock(&m, spin);
            wordSeenByLocker = m.lockWord.load();
            RecursiveMutex_Unlock(&m);
        });
        // The locker gives up spinning and marks the word: 1 -> 2.
        ASSERT_TRUE(WaitForWord(m, 2));
        EXPECT_EQ(g_wakeCalls.load(), wakesAtStart);
        RecursiveMutex_Unlock(&m);  // finds 2: one wake
        locker.join();

        EXPECT_EQ(wordSeenByLocker.load(), 2u);  // a woken locker leaves the word at 2
        // The locker may take the freed word before the owner's wake call is
        // counted, so only the total is fixed: one wake each for both unlocks.
        EXPECT_EQ(g_wakeCalls.load(), wakesAtStart + 2);
        EXPECT_EQ(m.lockWord.load(), 0u);
        EXPECT_EQ(m.owner.load(), 0u);
    }
}

TEST(RecursiveMutexThreads, UncontendedUnlockIssuesNoWake) {
    RecursiveMutex m;
    int before = g_wakeCalls.load();
    RecursiveMutex_Lock(&m, 200);
    RecursiveMutex_Unlock(&m);
    EXPECT_EQ(g_wakeCalls.load(), before);
}

TEST(RecursiveMutexThreads, ManyThreadsNestedLockingKeepsExclusion) {
    constexpr int kThreads = 8;
    constexpr int kIterations = 20000;
    RecursiveMutex m;
    int64_t counter = 0;  // plain: only touched under the mutex
    int inside = 0;
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Mix the spinning and the straight-to-sleep lockers.
            const uint32_t spin = (t % 3 == 0) ? 0u : (t % 3 == 1 ? 200u : 2000u);
            for (int i = 0; i < kIterations; ++i) {
                RecursiveMutex_Lock(&m, spin);
                if (++inside != 1) overlap = true;
                RecursiveMutex_Lock(&m, spin);
                ++counter;
                RecursiveMutex_Unlock(&m);
                --inside;
                RecursiveMutex_Unlock(&m);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(counter, int64_t{kThreads} * kIterations);
    EXPECT_EQ(m.lockWord.load(), 0u);
    EXPECT_EQ(m.owner.load(), 0u);
    EXPECT_EQ(m.recursionCount.load(), 0);
}

}  // namespace
}  // namespace orrery
