// BlockStackAllocator: serves requests by bumping an offset inside up to 48
// large blocks and is rewound to a saved position instead of freeing each
// request. One process-wide instance and one per thread; the per-thread
// instances are queued (ThreadInstanceQueue) so that shutdown can destroy
// them all.
//
//   BlockStackAllocator* stack = BlockStackAllocator_GetForThread();
//   BlockStackMarker mark{stack->currentBlock, stack->currentOffset, 0};
//   void* p = BlockStackAllocator_Allocate(stack, bytes, 16);
//   ...
//   BlockStackAllocator_Rewind(stack, mark);
//
// Threads: an instance is not synchronised; a per-thread instance is used by
// its own thread only. The global instance's first call must not race.
// Any number of threads may push onto the queue while one drain runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/threading/thread_local_slot.h"
#include "services/memory/allocator_hub.h"

namespace orrery {

inline constexpr uint32_t kBlockStackMaxBlocks = 48;
inline constexpr uint64_t kBlockStackMinRequestAlignment = 64;  // one cache line
inline constexpr uint64_t kBlockStackMinBlockAlignment = 16384;
inline constexpr uint64_t kBlockStackLargeBlockSize = 67108864;  // 64 MiB
inline constexpr MemoryLabel kMemoryLabelBlockStack = 81;
// Start-up options sizing the first block, and their defaults (bytes).
inline constexpr const char* kBlockStackSizeMainOption = "blockStackSizeMain";
inline constexpr const char* kBlockStackSizeWorkerOption = "blockStackSizeWorker";
inline constexpr uint64_t kBlockStackSizeMainDefault = 4u << 20;
inline constexpr uint64_t kBlockStackSizeWorkerDefault = 256u << 10;

struct BlockStackAllocator {
    uint64_t callerArea[kBlockStackMaxBlocks];  // for the callers; zero at construction
    int32_t holdCount;                          // non-zero: mode-1 rewinds keep every block
    void* blockBases[kBlockStackMaxBlocks];
    uint64_t blockSizes[kBlockStackMaxBlocks];
    uint64_t blockUsed[kBlockStackMaxBlocks];  // alignment gaps count as used
    uint64_t blockCount;                       // 1..48 after construction
    uint64_t bytesInUse;
    uint64_t highWaterBlock;  // highest block used since the last idle release
    MemoryLabel label;
    uint64_t currentBlock;  // block of the request on top of the stack
    uint64_t currentOffset;
    uint8_t largeGrowth;  // set once a 64 MiB block was added
    uint8_t mainThread;
    uint64_t configuredSize;
};

// Release modes: 0 keep the blocks; 1 release idle blocks unless held; 2 always release them.
struct BlockStackMarker {
    uint64_t block;
    uint64_t offset;
    int32_t releaseMode;
};

struct ThreadInstanceNode {
    std::atomic<ThreadInstanceNode*> next;
    BlockStackAllocator* instance;
};
static_assert(sizeof(ThreadInstanceNode) == 16);

// Head word: a node pointer with bit 0 busy (a drain holds the queue) and
// bit 1 closed (a drain emptied it); 2 is closed and empty.
struct ThreadInstanceQueue {
    std::atomic<uintptr_t> head;
    std::atomic<ThreadInstanceNode*> tail;
};
inline constexpr uintptr_t kThreadInstanceQueueBusy = 1;
inline constexpr uintptr_t kThreadInstanceQueueClosed = 2;

BlockStackAllocator* BlockStackAllocator_GetGlobal();
BlockStackAllocator* BlockStackAllocator_GetForThread();
void BlockStackAllocator_Construct(BlockStackAllocator* allocator, MemoryLabel label);
// Address of the request, or null (no room in 48 blocks, or the request
// cannot be sized). Requests are aligned to at least 64.
inline void* BlockStackAllocator_Allocate(BlockStackAllocator* allocator, uint64_t size, uint64_t alignment);
// Appends a block; false (nothing appended) when it cannot be allocated.
bool BlockStackAllocator_AddBlock(BlockStackAllocator* allocator, uint64_t size, uint64_t alignment);
void BlockStackAllocator_Rewind(BlockStackAllocator* allocator, const BlockStackMarker& marker);
void BlockStackAllocator_ReleaseIdleBlocks(BlockStackAllocator* allocator, const BlockStackMarker& marker);
// Destroys the process-wide instance and every queued per-thread instance.
void BlockStackAllocator_DestroyAll();

ThreadInstanceQueue* ThreadInstanceQueue_Global();

// Larger alignments are refused before any address arithmetic.
inline constexpr uint64_t kBlockStackMaxAlignment = uint64_t{1} << 31;

// First-fit placement in block b with alignment mask (alignment - 1); on
// success updates the block and the stack position and returns the address.
inline void* BlockStackAllocator_TryPlace(BlockStackAllocator* a, uint64_t b, uint64_t size, uint64_t mask) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(a->blockBases[b]);
    const uint64_t used = a->blockUsed[b];
    const uint64_t blockSize = a->blockSizes[b];
    const uint64_t offset = ((base + used + mask) & ~mask) - base;
    // Written as a difference so that a huge request cannot wrap past the end.
    if (offset > blockSize || size > blockSize - offset) return nullptr;
    const uint64_t newUsed = offset + size;
    a->blockUsed[b] = newUsed;
    if (a->currentBlock <= b) {
        a->currentBlock = b;
        a->currentOffset = newUsed;
    }
    if (a->highWaterBlock < b) a->highWaterBlock = b;
    a->bytesInUse += newUsed - used;
    return reinterpret_cast<void*>(base + offset);
}

// Checks the alignment, scans every block, then adds one when none has room.
void* BlockStackAllocator_AllocateSlow(BlockStackAllocator* allocator, uint64_t size, uint64_t alignment);

// The common case, a fit in the first block, inline; everything else out of line.
inline void* BlockStackAllocator_Allocate(BlockStackAllocator* a, uint64_t size, uint64_t alignment) {
    const uint64_t align =
        alignment > kBlockStackMinRequestAlignment ? alignment : kBlockStackMinRequestAlignment;
    if (align <= kBlockStackMaxAlignment && (align & (align - 1)) == 0 && a->blockCount > 0) {
        if (void* p = BlockStackAllocator_TryPlace(a, 0, size, align - 1)) return p;
    }
    return BlockStackAllocator_AllocateSlow(a, size, align);
}
// The thread-local slot behind BlockStackAllocator_GetForThread.
ThreadLocalSlot* BlockStackAllocator_ThreadSlot();

}  // namespace orrery
