// Memory labels and the allocation front end.
//
// Every heap block carries a 16-bit MemoryLabel naming its owner category.
// Front ends allocate and release through the global LabelledAllocator
// (services/memory/allocator_hub.h); the helpers here are the calling conventions
// they share:
//
//   void* p = MemoryLabel_Allocate(bytes, 16, label, __FILE__, __LINE__);
//   p = MemoryLabel_Reallocate(p, newBytes, 16, label, __FILE__, __LINE__);
//   MemoryLabel_Release(p, label, __FILE__, __LINE__);   // FreeLabeled + CrtFree fallback
//
// MemoryLabel_Allocate/Reallocate never hand back null for a non-zero size:
// a refused request (size overflow, out of memory) ends the process with a
// report naming the label and size; MemoryLabel_TryAllocate answers it with
// null instead. MemoryLabel_ArrayBytes(count, size) gives
// the byte size of count elements, saturating so that an overflowing product
// is refused rather than wrapped to a short block.
//
// This file also holds LabeledBlob, the standard-library allocation helpers
// StdAllocate/StdDeallocate, and (in memory_label.cpp) the global operator
// new/delete, which allocate under label 12.
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/memory/allocator_hub.h"

namespace orrery {

inline constexpr MemoryLabel kMemoryLabelTemp = 1;        // per-thread temporary memory
inline constexpr MemoryLabel kMemoryLabelNewDelete = 12;  // operator new/delete, standard library
inline constexpr MemoryLabel kMemoryLabelString = 75;     // default ShortString label
inline constexpr MemoryLabel kMemoryLabelOwnerLookup = kOwnerLookupLabel;      // 165
inline constexpr MemoryLabel kMemoryLabelFirstRemapped = kFirstRemappedLabel;  // 173

// Ends the process with an out-of-memory report naming label and size.
[[noreturn]] void MemoryLabel_ReportOutOfMemory(size_t bytes, MemoryLabel label, const char* file, int line);

inline size_t MemoryLabel_ArrayBytes(size_t count, size_t elementSize) {
    size_t bytes;
    return __builtin_mul_overflow(count, elementSize, &bytes) ? SIZE_MAX : bytes;
}

inline void* MemoryLabel_Allocate(size_t bytes, size_t alignment, MemoryLabel label, const char* file,
                                  int line) {
    void* block = AllocLabeled(LabelledAllocator_Instance(), bytes, alignment, label, 0, file, line);
    if (!block && bytes != 0) MemoryLabel_ReportOutOfMemory(bytes, label, file, line);
    return block;
}

// The same request answered with null when the allocator refuses it, for a
// size that comes from outside the engine (a script's count), so that the
// caller can report the refusal instead of ending the process.
inline void* MemoryLabel_TryAllocate(size_t bytes, size_t alignment, MemoryLabel label, const char* file,
                                     int line) {
    return AllocLabeled(LabelledAllocator_Instance(), bytes, alignment, label, kAllocMayFail, file, line);
}

inline void* MemoryLabel_Reallocate(void* block, size_t bytes, size_t alignment, MemoryLabel label,
                                    const char* file, int line) {
    void* moved = ReallocLabeled(LabelledAllocator_Instance(), block, bytes, alignment, label, 0, file, line);
    if (!moved && bytes != 0) MemoryLabel_ReportOutOfMemory(bytes, label, file, line);
    return moved;
}

// FreeLabeled with the C-runtime fallback for blocks no allocator took.
inline void MemoryLabel_Release(void* block, MemoryLabel label, const char* file, int line) {
    LabelledAllocator* allocator = LabelledAllocator_Instance();
    if (!FreeLabeled(allocator, block, label, file, line) && LabelledAllocator_Ready(allocator))
        CrtFree(block);
}

// A holder allocated apart from the data it describes.
struct LabeledBlob {
    void* data;
    uint64_t second;  // not set at creation
    uint64_t third;   // 0 at creation
    MemoryLabel label;
};
static_assert(sizeof(LabeledBlob) == 32);
static_assert(offsetof(LabeledBlob, label) == 24);

// Holder (32 bytes, label 1) for data under `label`.
LabeledBlob* LabeledBlob_Create(void* data, MemoryLabel label);
// Copies size bytes of source into a new block under `label`, wrapped in a holder.
LabeledBlob* LabeledBlob_CreateCopy(const void* source, size_t size, MemoryLabel label);

// Standard-library allocation: below 4096 bytes operator new; from 4096 on a
// block over-aligned to 32 whose allocator address sits in the word below.
// Throws std::bad_array_new_length / std::bad_alloc as the standard does.
void* StdAllocate(size_t size);
void StdDeallocate(void* block, size_t size);

}  // namespace orrery
