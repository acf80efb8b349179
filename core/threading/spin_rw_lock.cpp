#include "core/threading/spin_rw_lock.h"

#include "platform/thread.h"

namespace orrery {

namespace {
std::atomic<uint64_t> g_writerYields{0};
}  // namespace

void SpinRwLock_AcquireRead(SpinRwLock* lock) {
    uint64_t seen = lock->word.load(std::memory_order_relaxed);
    for (;;) {
        // The writer value and the counts just below it never come from
        // readers: wait while a writer owns the word.
        if (seen >= kSpinRwLockWriter) {
            Platform_YieldProcessor();
            seen = lock->word.load(std::memory_order_relaxed);
            continue;
        }
        if (lock->word.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
            return;
    }
}

void SpinRwLock_AcquireWrite(SpinRwLock* lock) {
    int tries = 0;
    for (;;) {
        uint64_t expected = 0;
        if (lock->word.compare_exchange_strong(expected, kSpinRwLockWriter, std::memory_order_acquire,
                                               std::memory_order_relaxed))
            return;
        if (++tries < kSpinRwLockWriteTries) {
            Platform_YieldProcessor();
            continue;
        }
        tries = 0;
        g_writerYields.fetch_add(1, std::memory_order_relaxed);
        Platform_ThreadYield();
    }
}

uint64_t SpinRwLock_WriterYields() { return g_writerYields.load(std::memory_order_relaxed); }

}  // namespace orrery
