#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/thread.h"

namespace orrery {

// Re-entrant lock for state one thread may enter again while holding it
// (loader tables, managers). A locker spins for a caller-chosen number of
// iterations, then sleeps on the lock word until the last unlock wakes it.
//
// The lock word has its own cache line so that spinning lockers do not
// bounce the line the owner writes. Owner and recursion count are written
// only by the holder; a locker reads them (relaxed) only to find its own id,
// which it can see there only while it holds the mutex itself.
//
// An all-zero mutex is free and unowned.
struct RecursiveMutex {
    // 0 free; 1 held, nobody sleeping; 2 held and a thread may be sleeping.
    alignas(64) std::atomic<uint32_t> lockWord{0};
    alignas(64) std::atomic<uint64_t> owner{0};  // OS thread id, 0 when free
    std::atomic<int32_t> recursionCount{0};      // extra locks by the owner
};

static_assert(offsetof(RecursiveMutex, lockWord) == 0);
static_assert(offsetof(RecursiveMutex, owner) == 64);
static_assert(offsetof(RecursiveMutex, recursionCount) == 72);
static_assert(sizeof(std::atomic<uint32_t>) == 4 && sizeof(std::atomic<uint64_t>) == 8);

// The lock after the inline attempts: spinning, then sleeping.
void RecursiveMutex_LockContended(RecursiveMutex* mutex, uint32_t spinCount);

// Returns once the calling thread holds the mutex. A spin count of 0 goes
// straight to the sleeping phase. The re-entry and the uncontended acquire
// (one compare-exchange) are inline.
inline void RecursiveMutex_Lock(RecursiveMutex* mutex, uint32_t spinCount) {
    if (spinCount != 0) {
        const uint64_t self = Platform_CurrentThreadId();
        if (mutex->owner.load(std::memory_order_relaxed) == self) {
            mutex->recursionCount.store(mutex->recursionCount.load(std::memory_order_relaxed) + 1,
                                        std::memory_order_relaxed);
            return;
        }
        uint32_t expected = 0;
        if (mutex->lockWord.compare_exchange_strong(expected, 1, std::memory_order_seq_cst)) {
            mutex->owner.store(self, std::memory_order_relaxed);
            return;
        }
    }
    RecursiveMutex_LockContended(mutex, spinCount);
}

// Slow half of the unlock: wakes one sleeper. Kept out of line so that the
// inline unlock stays small.
void RecursiveMutex_WakeOne(RecursiveMutex* mutex);

// Releases one level; the last level frees the mutex and wakes one sleeper
// when the word said one might be waiting.
inline void RecursiveMutex_Unlock(RecursiveMutex* mutex) {
    int32_t depth = mutex->recursionCount.load(std::memory_order_relaxed);
    if (depth != 0) {
        mutex->recursionCount.store(depth - 1, std::memory_order_relaxed);
        return;
    }
    mutex->owner.store(0, std::memory_order_relaxed);
    if (mutex->lockWord.exchange(0, std::memory_order_seq_cst) == 2) RecursiveMutex_WakeOne(mutex);
}

// Scoped holder for the common lock/unlock pair.
class RecursiveMutexLock {
public:
    RecursiveMutexLock(RecursiveMutex* mutex, uint32_t spinCount) : mutex_(mutex) {
        RecursiveMutex_Lock(mutex_, spinCount);
    }
    ~RecursiveMutexLock() { RecursiveMutex_Unlock(mutex_); }
    RecursiveMutexLock(const RecursiveMutexLock&) = delete;
    RecursiveMutexLock& operator=(const RecursiveMutexLock&) = delete;

private:
    RecursiveMutex* mutex_;
};

}  // namespace orrery
