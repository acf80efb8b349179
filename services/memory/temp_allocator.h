// Per-thread temporary allocator behind memory label 1: a stack of blocks in a
// reserved region. Blocks are meant to be short-lived and freed on the thread
// that allocated them, preferably in reverse order; freeing the top block also
// pops every already-freed block beneath it, so a stack discipline keeps the
// region compact while out-of-order frees only mark their block.
//
// Front ends do not call this directly: AllocLabeled / ReallocLabeled /
// FreeLabeled with label 1 route here (services/memory/allocator_hub.h). When a
// request does not fit the region it is served from the heap under label 1.
//
//   void* a = AllocLabeled(hub, 100, 16, 1, 0, __FILE__, __LINE__);
//   ...
//   FreeLabeled(hub, a, 1, __FILE__, __LINE__);
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

// 16 bytes in front of every temporary block.
struct TempBlockHeader {
    char* previous;     // block allocated before this one (null for the first)
    uint32_t sizeWord;  // size << 1, bit 0 set once the block is freed
    uint32_t unused;
};
static_assert(sizeof(TempBlockHeader) == 16);

struct TempAllocator {
    char* top;         // most recently allocated live block, or null
    char* base;        // start of the region
    size_t committed;  // bytes of the region that are usable now
    size_t reserved;   // bytes of the region in all
    size_t inUse;      // bytes in live blocks
    size_t liveBlocks;
};

inline constexpr size_t kTempAllocatorReserve = size_t{4} << 20;
inline constexpr size_t kTempAllocatorCommitStep = size_t{64} << 10;
// Blocks of at least this many bytes start on a kTempAllocatorLineBytes
// boundary; smaller ones follow the previous block at 16-byte rounding.
inline constexpr size_t kTempAllocatorLineAlignFrom = 4096;
inline constexpr size_t kTempAllocatorLineBytes = 64;

// The calling thread's allocator, or null when it has none yet.
TempAllocator* TempAllocator_ForCurrentThread();
// The calling thread's allocator, created on first use (null if the region
// cannot be reserved).
TempAllocator* TempAllocator_AcquireForCurrentThread();

inline TempBlockHeader* TempAllocator_Header(const void* block) {
    return reinterpret_cast<TempBlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) - 16);
}
inline size_t TempAllocator_BlockSize(const void* block) {
    return TempAllocator_Header(block)->sizeWord >> 1;
}
inline bool TempAllocator_Contains(const TempAllocator* temp, const void* block) {
    const char* p = static_cast<const char*>(block);
    return p >= temp->base && p < temp->base + temp->committed;
}

// A new block of n bytes (alignment 16; 64 from kTempAllocatorLineAlignFrom
// bytes on) on top of the stack, or null when the region has no room.
void* TempAllocator_Allocate(TempAllocator* temp, size_t n);
// The release path of label 1: pops the top block (and every freed block under
// it) or marks an inner block freed. False when the block is not in the region.
bool TempAllocator_Release(TempAllocator* temp, void* block);
// Releases a block inside the committed region that is not the top block (the
// caller subtracts its size and sets its freed bit).
void TempAllocator_FreeInner(TempAllocator* temp, void* block);
// Extends the committed size so that `end` bytes from the base are usable.
bool TempAllocator_ExtendCommit(TempAllocator* temp, size_t end);
// Resizes a block of the region: in place when it shrinks, or when it is the
// top block and the growth fits; otherwise moves it (to the region or, when
// full, to the heap under label 1). Null only when no memory is left.
void* TempAllocator_Reallocate(TempAllocator* temp, void* block, size_t n);

// The size scripts set for the temporary allocator's blocks: never below the
// configured size (the engine's setting, else kTempAllocatorDefaultBlockSize).
inline constexpr uint32_t kTempAllocatorDefaultBlockSize = 256u << 10;
struct TempAllocatorSizeRecord {
    uint32_t blockSize;
};
extern uint32_t g_tempAllocatorConfiguredBlockSize;
void TempAllocator_SetBlockSize(uint32_t size);
const TempAllocatorSizeRecord* TempAllocator_SizeRecord();

}  // namespace orrery
