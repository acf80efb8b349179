// Round trip between two threads: the platform's address wait/wake beside a
// std::mutex + std::condition_variable hand-off.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/address_wait.h"

namespace {

using orrery::kPlatformInfinite;

// Both benchmarks time one hand-off to an echo thread and back, first through address wait and
// wake, then through a mutex and a condition variable. The timed thread stores odd values of turn
// and the echo thread even ones, so the value alone tells whose move it is. To finish, the timed
// thread sets stop, wakes the echo thread and joins it while the locals both threads share are
// still alive.
void WaitWhileEquals(std::atomic<uint32_t>& word, uint32_t seen) {
    while (word.load(std::memory_order_acquire) == seen)
        orrery::Platform_WaitOnAddress(&word, &seen, sizeof seen, kPlatformInfinite);
}

void BM_AddressWait_RoundTrip(benchmark::State& state) {
    std::atomic<uint32_t> turn{0};
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        uint32_t expected = 1;
        for (;;) {
            // With expected at 1 this sleeps while turn is 0, answers 1 with 2, then sleeps while
            // turn is 2.
            WaitWhileEquals(turn, expected - 1);
            if (stop.load()) return;
            turn.store(expected + 1, std::memory_order_release);
            orrery::Platform_WakeByAddressSingle(&turn);
            expected += 2;
        }
    });
    uint32_t value = 0;
    for (auto _ : state) {
        turn.store(value + 1, std::memory_order_release);
        orrery::Platform_WakeByAddressSingle(&turn);
        WaitWhileEquals(turn, value + 1);
        value += 2;
    }
    // The flag is set before turn changes, because the echo thread reads it only after seeing a
    // new value.
    stop.store(true);
    turn.store(value + 1, std::memory_order_release);
    orrery::Platform_WakeByAddressSingle(&turn);
    echo.join();
}
BENCHMARK(BM_AddressWait_RoundTrip)->UseRealTime();

void BM_CondVar_RoundTrip(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t turn = 0;
    bool stop = false;
    std::thread echo([&] {
        uint32_t expected = 1;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || turn == expected; });
            if (stop) return;
            turn = expected + 1;
            changed.notify_one();
            expected += 2;
        }
    });
    uint32_t value = 0;
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        turn = value + 1;
        changed.notify_one();
        // Waiting releases the mutex, without which the echo thread could never answer.
        changed.wait(lock, [&] { return turn == value + 2; });
        value += 2;
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    changed.notify_one();
    echo.join();
}
BENCHMARK(BM_CondVar_RoundTrip)->UseRealTime();

}  // namespace
