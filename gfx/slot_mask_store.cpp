#include "gfx/slot_mask_store.h"

#include <cstring>

#include "core/threading/lock_word_wait.h"

namespace orrery {
namespace {

template <typename T>
void SetElement(SlotMaskPart<T>* part, int32_t slot, const T& value, const T& allOnes) {
    if (slot < 0) return;  // no slot: any negative value, not only -1
    const auto index = static_cast<uint64_t>(slot);
    SpinLock_AcquireShared(&part->lock);
    if (index < part->elements.count) {
        part->elements.data[index] = value;
        SpinLock_ReleaseShared(&part->lock);
        return;
    }
    SpinLock_ReleaseShared(&part->lock);
    SpinLock_AcquireExclusive(&part->lock);
    // Another writer may have grown the table meanwhile.
    if (index >= part->elements.count) LabeledArray_ResizeFill(part->elements, index + 1, allOnes);
    part->elements.data[index] = value;
    SpinLock_ReleaseExclusive(&part->lock);
}

}  // namespace

void SpinLock_AcquireShared(std::atomic<int64_t>* lock) {
    // One add, no retry loop: a reader that finds the lock held exclusively
    // takes its count back and waits. The exclusive holder releases by
    // adding back its -15, so these passing counts are never lost.
    for (;;) {
        if (lock->fetch_add(1, std::memory_order_acquire) >= 0) return;
        // The holder may have left meanwhile: taking the count back can be
        // what frees the word for a waiting writer.
        SpinLock_ReleaseShared(lock);
        LockWordWaiter waiter;
        for (int64_t seen; (seen = lock->load(std::memory_order_relaxed)) < 0;) waiter.Wait(*lock, seen);
    }
}

void SpinLock_ReleaseShared(std::atomic<int64_t>* lock) { LockWord_ReleaseShared(lock); }

void SpinLock_AcquireExclusive(std::atomic<int64_t>* lock) { LockWord_AcquireExclusive(lock, kSlotMaskExclusive); }

void SpinLock_ReleaseExclusive(std::atomic<int64_t>* lock) {
    lock->fetch_sub(kSlotMaskExclusive, std::memory_order_release);
    LockWord_Wake(*lock);
}

void SlotMaskStore_Init(SlotMaskStore* store, MemoryLabel label) {
    LabeledArray_Init(store->part8.elements, label);
    LabeledArray_Init(store->part32.elements, label);
    LabeledArray_Init(store->part128.elements, label);
}

void SlotMaskStore_Destroy(SlotMaskStore* store) {
    LabeledArray_FreeAndReset(store->part8.elements);
    LabeledArray_FreeAndReset(store->part32.elements);
    LabeledArray_FreeAndReset(store->part128.elements);
}

void MaskPart128_Set(SlotMaskPart<Mask128>* part, int32_t slot, const Mask128& value) {
    SetElement(part, slot, value, kMask128AllOnes);
}

void MaskStore_Set(SlotMaskStore* store, int32_t slot, uint32_t width, const void* value) {
    if (slot < 0) return;
    if (width <= 8) {
        uint8_t v;
        std::memcpy(&v, value, 1);
        SetElement(&store->part8, slot, v, uint8_t{0xFF});
    } else if (width <= 32) {
        uint32_t v;
        std::memcpy(&v, value, 4);
        SetElement(&store->part32, slot, v, ~uint32_t{0});
    } else if (width <= 128) {
        Mask128 v;
        std::memcpy(&v, value, sizeof(v));
        MaskPart128_Set(&store->part128, slot, v);
    } else {
        MaskPart128_Set(&store->part128, slot, kMask128AllOnes);
    }
}

int Mask_Classify(const Mask128& value, uint32_t width) {
    if (width > 128) return 0;
    const uint32_t lo = width < 64 ? width : 64;
    const uint32_t hi = width - lo < 64 ? width - lo : 64;
    const uint64_t loMask = lo == 64 ? ~uint64_t{0} : (uint64_t{1} << lo) - 1;
    const uint64_t hiMask = hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1;
    if ((value.low & loMask) == loMask && (value.high & hiMask) == hiMask) return 0;
    if (value.low == 0 && value.high == 0) return 1;
    return 2;
}

}  // namespace orrery
