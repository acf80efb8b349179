/*
 * Implements a recursive lock on one atomic word, which is 0 when free, 1 when held and 2 when
 * held with possible sleepers. Lock may spin first and then sleeps on the word; Unlock wakes one
 * sleeper if it finds 2. The recursion count holds just the extra acquisitions by the owner.
 */
#include "serialize/recursive_mutex.h"

#include "platform/platform.h"

namespace orrery {
namespace {

constexpr uint32_t kLongWaitMs = 0xFFFFFFFEu;

// Relaxed order suffices: a thread stores only its own id, so a match can come only from the
// caller itself.
bool OwnedBy(const RecursiveMutex* mutex, uint64_t thread) {
    return mutex->owner.load(std::memory_order_relaxed) == thread;
}

}  // namespace

void RecursiveMutex_Lock(RecursiveMutex* mutex, uint32_t spinCount) {
    uint64_t thread = Platform_CurrentThreadId();
    if (spinCount != 0) {
        if (OwnedBy(mutex, thread)) {
            mutex->recursion.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        uint32_t n = spinCount;
        for (;;) {
            uint32_t v = mutex->lock.load();
            while (v == 0) {
                if (mutex->lock.compare_exchange_strong(v, 1)) {
                    mutex->owner.store(thread, std::memory_order_relaxed);
                    return;
                }
            }
            // Spin until the word changes or the iterations run out.
            bool changed = false;
            while (n > 0 && !changed) {
                --n;
                Platform_YieldProcessor();
                changed = mutex->lock.load() != v;
            }
            if (!changed) break;
        }
    }

    thread = Platform_CurrentThreadId();
    if (OwnedBy(mutex, thread)) {
        mutex->recursion.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // 0 -> 1 takes the lock; 1 -> 2 tells the holder to wake a sleeper; a
    // word found at 2 is left alone.
    uint32_t expected = 0;
    // A failed exchange reloads expected, so a held lock seen as 1 is retried as 1 -> 2.
    while (!mutex->lock.compare_exchange_strong(expected, expected + 1)) {
        if (expected == 2) break;
    }
    if (expected != 0) {
        for (;;) {
            const uint32_t two = 2;
            Platform_WaitOnAddress(&mutex->lock, &two, sizeof(uint32_t), kLongWaitMs);
            // Other sleepers may remain, so the word must stay 2.
            if (mutex->lock.exchange(2) == 0) break;  // taken, stays marked 2
        }
    }
    mutex->owner.store(thread, std::memory_order_relaxed);
}

void RecursiveMutex_Unlock(RecursiveMutex* mutex) {
    if (mutex->recursion.load(std::memory_order_relaxed) != 0) {
        mutex->recursion.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    // Must precede freeing the word, or it could erase the next owner's id.
    mutex->owner.store(0, std::memory_order_relaxed);
    if (mutex->lock.exchange(0) == 2) Platform_WakeByAddressSingle(&mutex->lock);
}

}  // namespace orrery
