#include "core/threading/recursive_mutex.h"

#include "core/threading/processor_feature_table.h"
#include "platform/platform.h"

namespace orrery {
namespace {

// Time-out passed to the sleep: one less than the value meaning "forever",
// so that a lost wake-up still ends the wait eventually.
constexpr uint32_t kSleepTimeoutMs = 0xFFFFFFFEu;
constexpr uint32_t kMwaitxMaxIterations = 64;
constexpr uint32_t kMwaitxTicksPerIteration = 32;

inline void MonitorX(const volatile void* address) {
    // MONITORX: rax = address, ecx = extensions, edx = hints.
    asm volatile(".byte 0x0f, 0x01, 0xfa" ::"a"(address), "c"(0u), "d"(0u) : "memory");
}

inline void MwaitX(uint32_t ticks) {
    // MWAITX: eax = hints (0xF0: stay in C0), ebx = timer limit,
    // ecx bit 1 = timer enabled.
    asm volatile(".byte 0x0f, 0x01, 0xfb" ::"a"(0xF0u), "b"(ticks), "c"(2u) : "memory");
}

inline bool TakeRecursive(RecursiveMutex* mutex, uint64_t self) {
    if (mutex->owner.load(std::memory_order_relaxed) != self) return false;
    mutex->recursionCount.store(mutex->recursionCount.load(std::memory_order_relaxed) + 1,
                                std::memory_order_relaxed);
    return true;
}

inline void BecomeOwner(RecursiveMutex* mutex, uint64_t self) {
    mutex->owner.store(self, std::memory_order_relaxed);
}

// Spins while the word still reads `seen`, for up to `iterations`. Returns
// true when the word changed (the caller retries the acquire), false when the
// iterations ran out.
bool SpinWhileUnchanged(RecursiveMutex* mutex, uint32_t seen, uint32_t& iterations) {
    std::atomic<uint32_t>& word = mutex->lockWord;
    if (ProcessorFeatures_HasMonitorX(ProcessorFeatureTable_Get())) {
        while (iterations != 0) {
            uint32_t chunk = iterations < kMwaitxMaxIterations ? iterations : kMwaitxMaxIterations;
            iterations -= chunk;
            MonitorX(&word);
            if (word.load(std::memory_order_seq_cst) != seen) return true;
            MwaitX(chunk * kMwaitxTicksPerIteration);
            if (word.load(std::memory_order_seq_cst) != seen) return true;
        }
        return false;
    }
    while (iterations != 0) {
        --iterations;
        Platform_YieldProcessor();
        if (word.load(std::memory_order_seq_cst) != seen) return true;
    }
    return false;
}

}  // namespace

void RecursiveMutex_LockContended(RecursiveMutex* mutex, uint32_t spinCount) {
    std::atomic<uint32_t>& word = mutex->lockWord;
    uint64_t self;
    if (spinCount != 0) {
        self = Platform_CurrentThreadId();
        if (TakeRecursive(mutex, self)) return;
        uint32_t iterations = spinCount;
        for (;;) {
            uint32_t seen = word.load(std::memory_order_seq_cst);
            while (seen == 0) {
                if (word.compare_exchange_strong(seen, 1, std::memory_order_seq_cst)) {
                    BecomeOwner(mutex, self);
                    return;
                }
            }
            if (!SpinWhileUnchanged(mutex, seen, iterations)) break;
        }
    }

    // Sleeping phase.
    self = Platform_CurrentThreadId();
    if (TakeRecursive(mutex, self)) return;
    // 0 -> 1 takes the lock; 1 -> 2 tells the holder to wake a sleeper; a
    // word already at 2 is left alone.
    uint32_t expected = 0;
    while (!word.compare_exchange_strong(expected, expected + 1, std::memory_order_seq_cst)) {
        if (expected == 2) break;
    }
    if (expected != 0) {
        const uint32_t sleeping = 2;
        for (;;) {
            Platform_WaitOnAddress(&word, &sleeping, sizeof(sleeping), kSleepTimeoutMs);
            // Taking the lock from here leaves the word at 2: another thread
            // may still sleep on it, so the next unlock must wake.
            if (word.exchange(2, std::memory_order_seq_cst) == 0) break;
        }
    }
    BecomeOwner(mutex, self);
}

void RecursiveMutex_WakeOne(RecursiveMutex* mutex) { Platform_WakeByAddressSingle(&mutex->lockWord); }

}  // namespace orrery
