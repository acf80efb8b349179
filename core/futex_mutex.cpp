#include "core/futex_mutex.h"

#include "platform/address_wait.h"

namespace orrery {

bool FutexMutex_TryLock(FutexMutex* mutex) {
    uint32_t expected = 0;
    return mutex->word.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

void FutexMutex_Lock(FutexMutex* mutex) {
    uint32_t expected = 0;
    if (mutex->word.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return;
    // Contended: mark the word 2 so the holder wakes someone, and sleep while
    // it stays 2. Taking the lock by exchange keeps it marked, since other
    // sleepers may remain.
    if (expected != 2) expected = mutex->word.exchange(2, std::memory_order_acquire);
    while (expected != 0) {
        const uint32_t two = 2;
        Platform_WaitOnAddress(&mutex->word, &two, sizeof(two), kPlatformInfinite);
        expected = mutex->word.exchange(2, std::memory_order_acquire);
    }
}

void FutexMutex_Unlock(FutexMutex* mutex) {
    if (mutex->word.exchange(0, std::memory_order_release) == 2) Platform_WakeByAddressSingle(&mutex->word);
}

}  // namespace orrery
