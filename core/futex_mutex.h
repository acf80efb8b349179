// A one-word mutex that sleeps on its own address when contended: 0 free,
// 1 held, 2 held with waiters. Unlocking wakes one sleeper only when the
// word said someone may be waiting, so an uncontended lock and unlock are one
// atomic operation each.
//
//   FutexMutex lock;
//   { FutexMutexLock guard(lock); ... }
#pragma once

#include <atomic>
#include <cstdint>

namespace orrery {

struct FutexMutex {
    std::atomic<uint32_t> word{0};
};

void FutexMutex_Lock(FutexMutex* mutex);
bool FutexMutex_TryLock(FutexMutex* mutex);
void FutexMutex_Unlock(FutexMutex* mutex);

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
