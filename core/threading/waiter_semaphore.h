// WaiterSemaphore: a semaphore whose releases reach only threads already
// waiting on it. A release of n wakes the smaller of n and the number of
// waiters; releases with no one waiting are dropped, so a waiter must
// publish itself as waiting before the state it waits for can change. The
// usual form is under the lock that guards that state:
//
//   FutexMutex_Lock(&lock);
//   while (!ready) { WaiterSemaphore_WaitUnlocking(&semaphore, &lock); FutexMutex_Lock(&lock); }
//   ...
//   // elsewhere, under the same lock:  ready = true; WaiterSemaphore_Release(&semaphore, 1);
//
// WaiterSemaphore_Release(s, kWaiterSemaphoreReleaseAll) wakes every waiter.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threading/fast_semaphore.h"
#include "core/threading/futex_mutex.h"

namespace orrery {

struct WaiterSemaphore {
    // The tokens a release hands to the waiters it counted.
    FastSemaphore tokens;
    // Threads committed to waiting and not yet counted by a release.
    std::atomic<int32_t> waiting{0};
};

inline constexpr uint16_t kWaiterSemaphoreReleaseAll = 0xFFFF;

// Wakes min(count, waiting) waiters: the waiting count drops by that many
// (compare-and-swap, retried while it stays positive) and as many tokens are
// raised, one wake each.
void WaiterSemaphore_Release(WaiterSemaphore* semaphore, uint16_t count);
// Counts the caller as waiting, then sleeps until a release counts it.
void WaiterSemaphore_Wait(WaiterSemaphore* semaphore);
// As WaiterSemaphore_Wait, but the caller holds `lock`: it is counted as
// waiting before the lock is released, so a release made under the lock
// after this call cannot miss it. Returns without the lock.
void WaiterSemaphore_WaitUnlocking(WaiterSemaphore* semaphore, FutexMutex* lock);

}  // namespace orrery
