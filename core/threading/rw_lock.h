// RwLock64: a writer-preferring reader-writer lock whose whole state is one
// 64-bit word, changed only by compare-and-swap.
//
//   RwLock64 lock{};              // zeroed = usable, may live in static storage
//   RwLock64_ReadLock(&lock);  ...  RwLock64_ReadUnlock(&lock);
//   RwLock64_WriteLock(&lock); ...  RwLock64_WriteUnlock(&lock);
//
// A reader queues behind any counted writer (holding or waiting), so a stream
// of readers cannot starve a writer; a writer's release admits every queued
// reader at once. The uncontended paths are one compare-and-swap, no system
// call. There is no time-out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/threading/fast_semaphore.h"

namespace orrery {

struct RwLock64 {
    // Bits 0-20 active readers, 21-41 waiting readers, 42-63 writers (the
    // holder and every queued writer).
    std::atomic<uint64_t> state{0};
    FastSemaphore readers;  // waiting readers sleep here
    FastSemaphore writers;  // queued writers sleep here
};
static_assert(offsetof(RwLock64, readers) == 64);
static_assert(offsetof(RwLock64, writers) == 192);

inline constexpr uint64_t kRwLockReadersMask = 0x1FFFFFull;
inline constexpr uint64_t kRwLockWaitingMask = 0x3FFFFE00000ull;
inline constexpr uint64_t kRwLockWritersMask = 0xFFFFFC0000000000ull;
inline constexpr uint64_t kRwLockOneWriter = 0x40000000000ull;
inline constexpr int kRwLockWaitingShift = 21;
inline constexpr int kRwLockWritersShift = 42;

inline uint64_t RwLock64_Readers(uint64_t state) { return state & kRwLockReadersMask; }
inline uint64_t RwLock64_Waiting(uint64_t state) {
    return (state & kRwLockWaitingMask) >> kRwLockWaitingShift;
}
inline uint64_t RwLock64_Writers(uint64_t state) { return state >> kRwLockWritersShift; }

// The compare-and-swap loops behind the inline first attempts below.
void RwLock64_ReadLockLoop(RwLock64* lock);
void RwLock64_ReadUnlockLoop(RwLock64* lock);

// Uncontended, a read enter or leave is one compare-and-swap, inline: no
// writer counted and the reader field not at either end of its range (where
// it would wrap inside its bits). Everything else takes the loop.
inline void RwLock64_ReadLock(RwLock64* lock) {
    uint64_t old = lock->state.load(std::memory_order_relaxed);
    if (RwLock64_Writers(old) == 0 && RwLock64_Readers(old) != kRwLockReadersMask &&
        lock->state.compare_exchange_weak(old, old + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
        return;
    RwLock64_ReadLockLoop(lock);
}
inline void RwLock64_ReadUnlock(RwLock64* lock) {
    uint64_t old = lock->state.load(std::memory_order_relaxed);
    if (RwLock64_Writers(old) == 0 && RwLock64_Readers(old) != 0 &&
        lock->state.compare_exchange_weak(old, old - 1, std::memory_order_acq_rel, std::memory_order_relaxed))
        return;
    RwLock64_ReadUnlockLoop(lock);
}
void RwLock64_WriteLock(RwLock64* lock);
void RwLock64_WriteUnlock(RwLock64* lock);

}  // namespace orrery
