// SpinRwLock: one 64-bit word guarding a structure that is read far more
// often than written (the switch registry). 0 is unlocked; readers each add
// one; a writer owns the word while it holds kSpinRwLockWriter. Readers wait
// while a writer owns it; a writer waits for the word to be 0. Both pause a
// bounded number of times and then sleep on the word until a release wakes
// them, so a waiter never takes the holder's time.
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

struct SpinRwLock {
    std::atomic<uint64_t> word{0};
};
static_assert(sizeof(SpinRwLock) == 8);

void SpinRwLock_AcquireRead(SpinRwLock* lock);
// The last reader out wakes a sleeping writer.
void SpinRwLock_ReleaseRead(SpinRwLock* lock);
void SpinRwLock_AcquireWrite(SpinRwLock* lock);
void SpinRwLock_ReleaseWrite(SpinRwLock* lock);

// Counts the times a waiting writer went to sleep on the word; tests read it
// to see the back-off happen.
uint64_t SpinRwLock_WriterSleeps();

}  // namespace orrery
