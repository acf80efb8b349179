// One bit mask per slot for render objects that carry a slot index, in three
// tables by mask width (up to 8, 32 and 128 bits), so narrow masks cost a
// byte or a word per slot. A slot never written reads as all ones.
//
//   SlotMaskStore store;
//   SlotMaskStore_Init(&store, label);
//   MaskStore_Set(&store, renderer->slot, width, &mask);  // slot -1: nothing
//
// Threads: any number of writers of different slots at once (each slot has
// one writer); they share each table's lock, and only growth takes it alone.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

struct Mask128 {
    uint64_t low;
    uint64_t high;
};
inline constexpr Mask128 kMask128AllOnes = {~uint64_t{0}, ~uint64_t{0}};

// The lock word sits alone on its line, so shared holds do not disturb the
// array header on the next one. 0 free, n > 0 shared holders, negative one
// exclusive holder (-15, plus writers passing by until they back off).
template <typename T>
struct alignas(64) SlotMaskPart {
    std::atomic<int64_t> lock{0};
    alignas(64) LabeledArray<T> elements;
};
static_assert(sizeof(SlotMaskPart<uint8_t>) == 128 && sizeof(SlotMaskPart<Mask128>) == 128);

inline constexpr int64_t kSlotMaskExclusive = -15;

struct SlotMaskStore {
    SlotMaskPart<uint8_t> part8;
    SlotMaskPart<uint32_t> part32;
    SlotMaskPart<Mask128> part128;
};

void SlotMaskStore_Init(SlotMaskStore* store, MemoryLabel label);
// Frees the tables; no writer may run.
void SlotMaskStore_Destroy(SlotMaskStore* store);

// Stores the mask (16 bytes at `value`; narrow tables take its first byte or
// word) by width: ≤ 8, ≤ 32, ≤ 128, and above 128 all ones in the widest
// table. A negative slot does nothing and takes no lock.
void MaskStore_Set(SlotMaskStore* store, int32_t slot, uint32_t width, const void* value);
void MaskPart128_Set(SlotMaskPart<Mask128>* part, int32_t slot, const Mask128& value);
// 0 when width > 128 or the low `width` bits are all set; else 1 when the
// whole value is zero; else 2.
int Mask_Classify(const Mask128& value, uint32_t width);

// The shared and exclusive holds of a part's lock word.
void SpinLock_AcquireShared(std::atomic<int64_t>* lock);
void SpinLock_ReleaseShared(std::atomic<int64_t>* lock);
void SpinLock_AcquireExclusive(std::atomic<int64_t>* lock);
void SpinLock_ReleaseExclusive(std::atomic<int64_t>* lock);

}  // namespace orrery
