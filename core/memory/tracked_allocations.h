// Allocation tracking: two global lists of block addresses. The allocation
// front end records a tracked block when it hands it out and again when the
// block is released; Reconcile then removes the pairs, leaving the allocation
// list holding the blocks still live.
//
//   TrackedAllocations_RecordAlloc(p);   // any thread, lock-free
//   TrackedAllocations_RecordFree(p);
//   TrackedAllocations_Reconcile();      // no append may be in flight
//
// A ChunkedPointerList never moves entries: entry i lives in chunk i >> 12 at
// slot i & 4095, chunks of 4096 entries installed on demand by compare-exchange.
#pragma once

#include <atomic>
#include <cstdint>

#include "services/memory/allocator_hub.h"

namespace orrery {

inline constexpr MemoryLabel kMemoryLabelAllocationTracking = 81;
inline constexpr uint32_t kChunkedPointerListChunkCount = 64;
inline constexpr uint32_t kChunkedPointerListChunkShift = 12;
inline constexpr uint32_t kChunkedPointerListChunkEntries = 1u << kChunkedPointerListChunkShift;  // 4096
inline constexpr uint64_t kChunkedPointerListCapacity =
    uint64_t{kChunkedPointerListChunkCount} * kChunkedPointerListChunkEntries;  // 262144

struct ChunkedPointerList {
    std::atomic<void**> chunks[kChunkedPointerListChunkCount];
    std::atomic<uint64_t> count;  // entries claimed (never above the capacity once appends finish)
};

// Stores the value at the next free index. Returns false, storing nothing,
// when the list is full: an index at or beyond the capacity is never written.
bool ChunkedPointerList_Append(ChunkedPointerList* list, void* value);
// Frees every chunk and clears the list. No append may be in flight.
void ChunkedPointerList_Destroy(ChunkedPointerList* list);
// Entry i (i below the count); for readers that run while no append is in flight.
void* ChunkedPointerList_Get(const ChunkedPointerList* list, uint64_t index);

// The two global lists.
ChunkedPointerList* TrackedAllocations_AllocationList();
ChunkedPointerList* TrackedAllocations_ReleaseList();

void TrackedAllocations_RecordAlloc(void* block);
void TrackedAllocations_RecordFree(void* block);
// Removes each release together with one matching allocation; empties the
// release list and frees its chunks.
void TrackedAllocations_Reconcile();

}  // namespace orrery
