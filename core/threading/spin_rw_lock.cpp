#include "core/threading/spin_rw_lock.h"

#include "core/threading/lock_word_wait.h"

namespace orrery {

namespace {
std::atomic<uint64_t> g_writerSleeps{0};
}  // namespace

void SpinRwLock_AcquireRead(SpinRwLock* lock) {
    LockWordWaiter waiter;
    for (;;) {
        const uint64_t seen = lock->word.load(std::memory_order_relaxed);
        // The writer value and the counts just below it never come from
        // readers: wait while a writer owns the word.
        if (seen >= kSpinRwLockWriter) {
            waiter.Wait(lock->word, seen);
            continue;
        }
        uint64_t expected = seen;
        if (lock->word.compare_exchange_weak(expected, seen + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
            return;
    }
}

void SpinRwLock_AcquireWrite(SpinRwLock* lock) {
    LockWordWaiter waiter;
    for (;;) {
        // A plain load first: exchanges that keep failing would take the
        // word's line from the holder and slow its release.
        uint64_t seen = lock->word.load(std::memory_order_relaxed);
        if (seen == 0 && lock->word.compare_exchange_weak(seen, kSpinRwLockWriter, std::memory_order_acquire,
                                                          std::memory_order_relaxed))
            return;
        if (waiter.WillSleep()) g_writerSleeps.fetch_add(1, std::memory_order_relaxed);
        waiter.Wait(lock->word, seen);
    }
}

void SpinRwLock_ReleaseRead(SpinRwLock* lock) { LockWord_ReleaseShared(&lock->word); }

void SpinRwLock_ReleaseWrite(SpinRwLock* lock) { LockWord_ReleaseExclusive(&lock->word); }

uint64_t SpinRwLock_WriterSleeps() { return g_writerSleeps.load(std::memory_order_relaxed); }

}  // namespace orrery
