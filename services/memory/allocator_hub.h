// The labelled allocator: every heap block of the engine is allocated,
// resized and released under a 16-bit memory label through the one global
// LabelledAllocator.
//
//   LabelledAllocator* hub = LabelledAllocator_Instance();
//   void* p = AllocLabeled(hub, bytes, 16, label, 0, __FILE__, __LINE__);
//   p = ReallocLabeled(hub, p, newBytes, 16, label, 0, __FILE__, __LINE__);
//   if (!FreeLabeled(hub, p, label, __FILE__, __LINE__) && LabelledAllocator_Ready(hub))
//       CrtFree(p);
//
// (core/memory/memory_label.h wraps the release-with-fallback as MemoryLabel_Free.)
//
// Routing: labels 0..7 are the global route, label 1 is served by the calling
// thread's TempAllocator (services/memory/temp_allocator.h), every other label by
// the per-label allocator objects of the hub. Each label keeps a byte and a
// block count (AllocatorHub_LabelStats). A request that cannot be met ends
// the process with an out-of-memory report naming the label and size, unless
// it carries kAllocFlagMayRefuse; sizes at the overflow limit always come back
// as null (see AllocatorHub_ReportAllocSizeOverflow), so a non-null result is
// always a block of the full size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

using MemoryLabel = uint16_t;

// Labels the tables cover; higher labels are "beyond the tables": they are
// counted together in the last statistics slot and released by owner lookup.
inline constexpr uint32_t kMemoryLabelCount = 512;
// First label mapped through the remap table instead of a per-label record.
inline constexpr uint32_t kFirstRemappedLabel = 173;
// Mapped label meaning: release by looking up the owner of the pointer.
inline constexpr MemoryLabel kOwnerLookupLabel = 165;
// Requests with ~size below this are refused as size overflows.
inline constexpr size_t kAllocSizeOverflowGuard = 0x10010;
// The largest alignment the back end serves; it must be a power of two.
inline constexpr size_t kAllocMaxAlignment = 32768;

class LabelAllocator;

// Labels to release with, on the main thread and on any other thread.
struct LabelRecord {
    MemoryLabel mainThreadLabel;
    MemoryLabel otherThreadLabel;
};

// Optional tracking hook: while active, releases of labels 0..7 resolve their
// label through AllocatorHub_ResolveFreeLabel.
class AllocationTrackingHook {
public:
    virtual bool IsActive() const = 0;

protected:
    ~AllocationTrackingHook() = default;
};

// Routing state the release path reads. The global instance is ready from
// the start; tests may clear `ready` or change records to reach other paths.
struct LabelledAllocator {
    uint8_t ready;                         // LabelledAllocator_Ready
    AllocationTrackingHook* trackingHook;  // null: no tracking
    LabelAllocator* tempAllocator;         // non-null: label 1 is served per thread
    LabelRecord labelRecords[kFirstRemappedLabel];
    MemoryLabel remap[kMemoryLabelCount - kFirstRemappedLabel];
    uint8_t labelAllocator[kMemoryLabelCount];  // index of the allocator object per label
};

// The global allocator (constant-initialised: usable before main).
LabelledAllocator* LabelledAllocator_Instance();
inline bool LabelledAllocator_Ready(const LabelledAllocator* allocator) { return allocator->ready != 0; }

// One of the hub's allocator objects. All sit on the C heap; a block carries a
// small sealed header so that ownership can be told from the pointer. A
// pointer handed to the release calls must be a block of the hub or of the C
// heap (its 16 bytes below are read to tell which).
class LabelAllocator {
public:
    constexpr LabelAllocator(uint8_t index, const char* name) : index_(index), name_(name) {}

    // Releases p when this allocator owns it; answers whether it did.
    bool TryRelease(void* p);
    // Releases p, which this allocator owns.
    void Release(void* p);
    bool Owns(const void* p) const;
    const char* Name() const { return name_; }
    uint8_t Index() const { return index_; }

private:
    uint8_t index_;
    const char* name_;
};

// Allocation flag: a request that cannot be met (past the address space, or
// refused by the C heap) answers null instead of ending the process, for a
// size that comes from outside the engine.
inline constexpr uint32_t kAllocFlagMayRefuse = 1;

// Back-end calls. file/line only label the call for diagnostics.
void* AllocLabeled(LabelledAllocator* allocator, size_t size, size_t alignment, MemoryLabel label,
                   uint32_t flags, const char* file, int line);
void* ReallocLabeled(LabelledAllocator* allocator, void* block, size_t size, size_t alignment,
                     MemoryLabel label, uint32_t options, const char* file, int line);
// True when an allocator took the block. On false the caller calls CrtFree
// when LabelledAllocator_Ready is set.
bool FreeLabeled(LabelledAllocator* allocator, void* block, MemoryLabel label, const char* file, int line);

LabelAllocator* AllocatorHub_GetAllocatorForLabel(LabelledAllocator* allocator, MemoryLabel label);
LabelAllocator* AllocatorHub_FindAllocatorForPointer(LabelledAllocator* allocator, const void* block);

struct FreeLabelRecord {
    MemoryLabel label;
};
FreeLabelRecord* AllocatorHub_ResolveFreeLabel(LabelledAllocator* allocator, FreeLabelRecord* out,
                                               MemoryLabel label);
void AllocatorHub_DeallocateLabeled(LabelledAllocator* allocator, void* block, MemoryLabel label,
                                    const char* file, int line);
// Logs the refused request; the allocation then yields null.
void AllocatorHub_ReportAllocSizeOverflow(size_t size, MemoryLabel label, const char* file, int line);
inline bool AllocatorHub_IsSizeOverflow(size_t size) { return ~size < kAllocSizeOverflowGuard; }

// For tests only: from now on the n-th request (1: the next one) under
// `label`, allocation or reallocation, is refused as a size the allocator
// cannot serve is: the back-end calls answer null, which MemoryLabel_Allocate
// turns into the out-of-memory end and the callers that handle a refusal
// see. With a size, only requests of exactly that many bytes count (for a
// label other allocations share, such as the operator new label). n = 0
// switches it off; one label at a time, the last call wins. Defined only in
// the test binaries (they link their own copy of the allocator hub with the
// switch); the shipped library has no switch to consult.
void AllocatorHub_FailNthRequest(MemoryLabel label, uint32_t n, size_t size = 0);

// The switch for a scope: off again when it ends.
class ScopedAllocationRefusal {
public:
    ScopedAllocationRefusal(MemoryLabel label, uint32_t n, size_t size = 0) {
        AllocatorHub_FailNthRequest(label, n, size);
    }
    ~ScopedAllocationRefusal() { AllocatorHub_FailNthRequest(0, 0); }
    ScopedAllocationRefusal(const ScopedAllocationRefusal&) = delete;
    ScopedAllocationRefusal& operator=(const ScopedAllocationRefusal&) = delete;
};

// The label a release of `label` maps to: per-label record (choosing the
// main-thread or other-thread label) below 173, remap table from 173 on,
// kOwnerLookupLabel beyond the tables.
MemoryLabel AllocatorHub_MappedFreeLabel(const LabelledAllocator* allocator, MemoryLabel label);

// Live bytes and blocks allocated under a label (labels beyond the tables
// share one slot).
struct MemoryLabelStats {
    int64_t bytes;
    int64_t blocks;
};
MemoryLabelStats AllocatorHub_LabelStats(MemoryLabel label);
// Live bytes under every label.
uint64_t AllocatorHub_StatA(const LabelledAllocator* hub);
// Those and the bytes the calling thread's temporary region holds ready.
uint64_t AllocatorHub_StatB(const LabelledAllocator* hub);
// Live bytes under one label; its live block count goes to *blocks when given.
uint64_t AllocatorHub_StatForLabel(const LabelledAllocator* hub, int64_t* blocks, int32_t label);
// Adds to a label's live counts (used by the allocator objects themselves).
void AllocatorHub_AccountBlock(MemoryLabel label, int64_t bytes, int64_t blocks);
// Size the block was allocated with (0 for a pointer no allocator owns).
size_t AllocatorHub_BlockSize(const void* block);

// The C runtime's calls, as the front ends name them.
void CrtFree(void* block);
void MemCopy(void* destination, const void* source, size_t bytes);
void MemSet(void* destination, int value, size_t bytes);

}  // namespace orrery
