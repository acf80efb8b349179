#include "core/threading/futex_mutex.h"

namespace orrery {

bool FutexMutex_TryLock(FutexMutex* mutex) {
    // No spinning: retry only while the word still reads free.
    uint32_t expected = 0;
    while (!mutex->word.compare_exchange_weak(expected, 1, std::memory_order_seq_cst)) {
        if (expected != 0) return false;
    }
    return true;
}

void FutexMutex_Lock(FutexMutex* mutex) {
    // A free word goes 0 -> 1 (taken); a held word goes 1 -> 2 (marked
    // contended before sleeping); a word already at 2 is left alone.
    uint32_t expected = 0;
    uint32_t previous;
    for (;;) {
        uint32_t current = expected;
        if (mutex->word.compare_exchange_strong(current, expected + 1, std::memory_order_seq_cst)) {
            previous = expected;
            break;
        }
        if (current == 2) {
            previous = 2;
            break;
        }
        expected = current;
    }
    if (previous == 0) return;
    // Taking the lock by exchanging 2 keeps it marked: other sleepers may
    // remain, so this holder's unlock wakes one.
    for (;;) {
        const uint32_t two = 2;
        Platform_WaitOnAddress(&mutex->word, &two, sizeof(two), kFutexMutexWaitMs);
        if (mutex->word.exchange(2, std::memory_order_seq_cst) == 0) return;
    }
}

}  // namespace orrery
