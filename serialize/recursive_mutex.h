// RecursiveMutex: the general-purpose lock that its holder may re-enter.
//
//   RecursiveMutex mutex{};              // all-zero = free and unowned
//   RecursiveMutex_Lock(&mutex, 200);    // spin up to 200 times, then sleep
//   ...                                  // may lock again on this thread
//   RecursiveMutex_Unlock(&mutex);       // once per lock
//
// A spin count of 0 goes straight to the sleeping phase. Sleepers wait on the
// lock word's address; no try-lock, no time-out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orrery {

struct RecursiveMutex {
    // 0 free; 1 held, nobody sleeping; 2 held, a thread may be sleeping.
    alignas(64) std::atomic<uint32_t> lock{0};
    // Written only by the holder; read by lockers, which can find their own
    // id here only when they hold the mutex.
    alignas(64) std::atomic<uint64_t> owner{0};
    std::atomic<int32_t> recursion{0};
};
static_assert(offsetof(RecursiveMutex, owner) == 64);
static_assert(offsetof(RecursiveMutex, recursion) == 72);

void RecursiveMutex_Lock(RecursiveMutex* mutex, uint32_t spinCount);
void RecursiveMutex_Unlock(RecursiveMutex* mutex);

// Holds a RecursiveMutex for a scope.
class RecursiveMutexGuard {
public:
    RecursiveMutexGuard(RecursiveMutex* mutex, uint32_t spinCount) : mutex_(mutex) {
        RecursiveMutex_Lock(mutex_, spinCount);
    }
    ~RecursiveMutexGuard() { RecursiveMutex_Unlock(mutex_); }
    RecursiveMutexGuard(const RecursiveMutexGuard&) = delete;
    RecursiveMutexGuard& operator=(const RecursiveMutexGuard&) = delete;

private:
    RecursiveMutex* mutex_;
};

}  // namespace orrery
