// A one-word mutex that sleeps on its own address when contended: 0 free,
// 1 held, 2 held with waiters. Unlocking wakes one sleeper only when the
// word said someone may be waiting, so an uncontended lock and unlock are one
// atomic operation each. Not re-entrant: a thread that locks twice blocks
// itself.
//
//   FutexMutex lock;
//   { FutexMutexLock guard(lock); ... }
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/address_wait.h"

namespace orrery {

struct FutexMutex {
    std::atomic<uint32_t> word{0};
};

// The longest finite sleep of one wait; a wait that times out simply sleeps
// again, so the lock never gives up.
inline constexpr uint32_t kFutexMutexWaitMs = 0xFFFFFFFEu;

void FutexMutex_Lock(FutexMutex* mutex);
bool FutexMutex_TryLock(FutexMutex* mutex);
// Inline so that leaving a critical section never costs a call; the wake
// happens only when the word was 2.
inline void FutexMutex_Unlock(FutexMutex* mutex) {
    if (mutex->word.exchange(0, std::memory_order_seq_cst) == 2) Platform_WakeByAddressSingle(&mutex->word);
}

class FutexMutexLock {
public:
    explicit FutexMutexLock(FutexMutex& mutex) : mutex_(mutex) { FutexMutex_Lock(&mutex_); }
    ~FutexMutexLock() { FutexMutex_Unlock(&mutex_); }
    FutexMutexLock(const FutexMutexLock&) = delete;
    FutexMutexLock& operator=(const FutexMutexLock&) = delete;

private:
    FutexMutex& mutex_;
};

}  // namespace orrery
