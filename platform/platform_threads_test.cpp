/*
 * Exercises address waiting with real threads, where the value is stored first and the wake sent
 * afterwards. A waiter goes back to compare the word after each return, so an early or spurious
 * return does no harm. A lost wake shows up as a test that never ends, because the waits have no
 * timeout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace orrery {
namespace {

// Waits until `word` differs from `seen`, the way every caller loops.
void WaitWhileEquals(std::atomic<uint32_t>& word, uint32_t seen) {
    while (word.load() == seen) Platform_WaitOnAddress(&word, &seen, sizeof seen, kPlatformInfinite);
}

TEST(AddressWaitThreads, WakeReachesWaiter) {
    std::atomic<uint32_t> word{0};
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        WaitWhileEquals(word, 0);
        done = true;
    });
    word.store(1);
    Platform_WakeByAddressSingle(&word);
    waiter.join();
    EXPECT_TRUE(done.load());
}

TEST(AddressWaitThreads, PingPongBetweenManyPairsNeverLosesAWake) {
    constexpr int kPairs = 4;
    constexpr uint32_t kRounds = 2000;
    std::vector<std::thread> threads;
    // Given its final size at once, because atomics cannot be moved when a vector grows.
    std::vector<std::atomic<uint32_t>> turns(kPairs);
    for (int p = 0; p < kPairs; ++p) {
        // Odd values belong to the ponger, even ones to the pinger.
        threads.emplace_back([&, p] {
            for (uint32_t round = 0; round < kRounds; ++round) {
                // In round 0 the word goes from 0 to 1 (ping) and then to 2 (pong); round 1 takes
                // it through 3 to 4. After 2000 rounds it stands at 4000.
                WaitWhileEquals(turns[p], 2 * round);  // wait for ping
                turns[p].store(2 * round + 2);
                Platform_WakeByAddressSingle(&turns[p]);
            }
        });
        threads.emplace_back([&, p] {
            for (uint32_t round = 0; round < kRounds; ++round) {
                turns[p].store(2 * round + 1);
                Platform_WakeByAddressSingle(&turns[p]);
                WaitWhileEquals(turns[p], 2 * round + 1);  // wait for pong
            }
        });
    }
    for (auto& t : threads) t.join();
    for (auto& turn : turns) EXPECT_EQ(turn.load(), 2 * kRounds);
}

}  // namespace
}  // namespace orrery
