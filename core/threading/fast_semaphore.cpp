#include "core/threading/fast_semaphore.h"

#include <algorithm>

#include "platform/platform.h"

namespace orrery {
namespace {

// One less than the platform's "no limit": an expired wait simply loops.
constexpr uint32_t kLongWaitMs = 0xFFFFFFFEu;

// Takes one granted wake-up when there is one.
bool TryTakeWake(FastSemaphore* semaphore) {
    int32_t w = semaphore->wake.load(std::memory_order_relaxed);
    while (w > 0) {
        if (semaphore->wake.compare_exchange_weak(w, w - 1, std::memory_order_acquire,
                                                  std::memory_order_relaxed))
            return true;
    }
    return false;
}

void WaitForWake(FastSemaphore* semaphore, uint32_t milliseconds) {
    const int32_t zero = 0;
    Platform_WaitOnAddress(&semaphore->wake, &zero, sizeof(int32_t), milliseconds);
}

}  // namespace

void FastSemaphore_Wait(FastSemaphore* semaphore) {
    if (semaphore->count.fetch_sub(1, std::memory_order_acquire) > 0) return;
    for (;;) {
        if (TryTakeWake(semaphore)) return;
        WaitForWake(semaphore, kLongWaitMs);
    }
}

bool FastSemaphore_WaitTimeout(FastSemaphore* semaphore, int32_t milliseconds) {
    if (semaphore->count.fetch_sub(1, std::memory_order_acquire) > 0) return true;

    const int64_t frequency = Platform_CounterFrequency();
    const int64_t start = Platform_QueryCounter();
    const uint64_t totalMs = milliseconds == -1 ? 4294967295ull : static_cast<uint32_t>(milliseconds);
    // 128-bit products: the no-limit wait times a fine counter overflows 64 bits.
    const int64_t deadline = static_cast<int64_t>(static_cast<unsigned __int128>(totalMs) *
                                                  static_cast<uint64_t>(frequency) / 1000u);

    uint32_t waitMs = milliseconds == -1 ? kLongWaitMs : static_cast<uint32_t>(milliseconds);
    for (;;) {
        WaitForWake(semaphore, waitMs);
        if (TryTakeWake(semaphore)) return true;
        const int64_t elapsed = Platform_QueryCounter() - start;
        const int64_t remainingTicks = elapsed >= deadline ? 0 : deadline - elapsed;
        // Whole milliseconds; a remainder that rounds to 0 ends the wait.
        const uint64_t remainingMs = static_cast<uint64_t>(static_cast<unsigned __int128>(remainingTicks) *
                                                           1000u / static_cast<uint64_t>(frequency));
        if (remainingMs == 0) break;
        waitMs = static_cast<uint32_t>(std::min<uint64_t>(remainingMs, kLongWaitMs));
    }

    // Time-out: withdraw the commitment to wait, unless a signal has already
    // counted this thread as woken; then its wake-up is on the way.
    for (;;) {
        int32_t c = semaphore->count.load(std::memory_order_relaxed);
        while (c < 0) {
            if (semaphore->count.compare_exchange_weak(c, c + 1, std::memory_order_relaxed)) return false;
        }
        Platform_YieldProcessor();
        if (TryTakeWake(semaphore)) return true;
    }
}

void FastSemaphore_Signal(FastSemaphore* semaphore, uint16_t n) {
    const int32_t old = semaphore->count.fetch_add(n, std::memory_order_release);
    if (old < 0) {
        const int32_t w = std::min<int32_t>(n, -old);
        semaphore->wake.fetch_add(w, std::memory_order_release);
        // One single-waiter wake per unit, never a wake-all.
        for (int32_t i = 0; i < w; ++i) Platform_WakeByAddressSingle(&semaphore->wake);
        return;
    }
    if (old > kFastSemaphoreSignalCap) {
        int32_t c = semaphore->count.load(std::memory_order_relaxed);
        while (c > kFastSemaphoreSignalCap && !semaphore->count.compare_exchange_weak(
                                                  c, kFastSemaphoreCapRestore, std::memory_order_relaxed)) {
        }
    }
}

}  // namespace orrery
