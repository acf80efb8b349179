// SpinRwLock: one 64-bit word guarding a structure that is read far more
// often than written (the switch registry). 0 is unlocked; readers each add
// one; a writer owns the word while it holds kSpinRwLockWriter. Readers wait
// while a writer owns it; a writer waits for the word to be 0, pausing
// between tries and yielding the thread every kSpinRwLockWriteTries failures.
//
//   SpinRwLock_AcquireRead(&lock);  ... read ...  SpinRwLock_ReleaseRead(&lock);
//   SpinRwLock_AcquireWrite(&lock); ... write ... SpinRwLock_ReleaseWrite(&lock);
//
// Not re-entrant, and a reader must not take the write lock.
#pragma once

#include <atomic>
#include <cstdint>

namespace orrery {

inline constexpr uint64_t kSpinRwLockWriter = 0xFFFFFFFFFFFFFFF1ull;
inline constexpr int kSpinRwLockWriteTries = 100;

struct SpinRwLock {
    std::atomic<uint64_t> word{0};
};
static_assert(sizeof(SpinRwLock) == 8);

void SpinRwLock_AcquireRead(SpinRwLock* lock);
inline void SpinRwLock_ReleaseRead(SpinRwLock* lock) { lock->word.fetch_sub(1, std::memory_order_release); }
void SpinRwLock_AcquireWrite(SpinRwLock* lock);
inline void SpinRwLock_ReleaseWrite(SpinRwLock* lock) { lock->word.store(0, std::memory_order_release); }

// Counts the writer's yields (each after kSpinRwLockWriteTries failed tries);
// tests read it to see the back-off happen.
uint64_t SpinRwLock_WriterYields();

}  // namespace orrery
