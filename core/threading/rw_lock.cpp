#include "core/threading/rw_lock.h"

namespace orrery {
namespace {

// Adds delta to one field, replacing only that field's bits so that a field
// wraps inside itself and never carries into its neighbour.
constexpr uint64_t AddToField(uint64_t state, uint64_t mask, int shift, int64_t delta) {
    const uint64_t field = ((state & mask) >> shift) + static_cast<uint64_t>(delta);
    return (state & ~mask) | ((field << shift) & mask);
}

}  // namespace

void RwLock64_ReadLockLoop(RwLock64* lock) {
    uint64_t old = lock->state.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        next = RwLock64_Writers(old) != 0 ? AddToField(old, kRwLockWaitingMask, kRwLockWaitingShift, 1)
                                          : AddToField(old, kRwLockReadersMask, 0, 1);
    } while (
        !lock->state.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (RwLock64_Writers(old) != 0) FastSemaphore_Wait(&lock->readers);
}

void RwLock64_ReadUnlockLoop(RwLock64* lock) {
    uint64_t old = lock->state.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        next = AddToField(old, kRwLockReadersMask, 0, -1);
    } while (
        !lock->state.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    // The last reader out hands the lock to one writer.
    if (RwLock64_Readers(old) == 1 && RwLock64_Writers(old) != 0) FastSemaphore_Signal(&lock->writers, 1);
}

void RwLock64_WriteLock(RwLock64* lock) {
    uint64_t old = lock->state.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        next = AddToField(old, kRwLockWritersMask, kRwLockWritersShift, 1);
    } while (
        !lock->state.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (RwLock64_Readers(old) != 0 || RwLock64_Writers(old) != 0) FastSemaphore_Wait(&lock->writers);
}

void RwLock64_WriteUnlock(RwLock64* lock) {
    uint64_t old = lock->state.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        next = AddToField(old, kRwLockWritersMask, kRwLockWritersShift, -1);
        const uint64_t waiting = RwLock64_Waiting(next);
        if (waiting != 0) next = (next & ~(kRwLockReadersMask | kRwLockWaitingMask)) | waiting;
    } while (
        !lock->state.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    // Queued readers go before queued writers; the remaining writers are
    // handed the lock by the last of those readers.
    const uint64_t admitted = RwLock64_Readers(next);
    if (admitted != 0) {
        for (uint64_t i = 0; i < admitted; ++i) FastSemaphore_Signal(&lock->readers, 1);
    } else if (RwLock64_Writers(next) != 0) {
        FastSemaphore_Signal(&lock->writers, 1);
    }
}

}  // namespace orrery
