/*
 * Records block addresses in two lists of fixed capacity, one for allocations and one for
 * releases, and cancels matching pairs on request. An append claims an index with an atomic
 * increment, makes sure that the chunk for it exists, and then writes the slot, so the count can
 * cover an entry whose value is not written yet. Entries are plain pointers, which is why reading,
 * reconciling and destroying need every append to have finished first. Chunks are taken and
 * released under a label of their own.
 */
#include "core/memory/tracked_allocations.h"

#include <algorithm>
#include <string>

#include "core/memory/memory_label.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr size_t kChunkBytes = kChunkedPointerListChunkEntries * sizeof(void*);  // 32768
// A chunk that lost the race for its slot is offered to this many slots.
constexpr uint32_t kChunkInstallReach = 4;

ChunkedPointerList g_allocationList;
ChunkedPointerList g_releaseList;

void* AllocateChunk() {
    return AllocLabeled(LabelledAllocator_Instance(), kChunkBytes, alignof(void*),
                        kMemoryLabelAllocationTracking, 0, __FILE__, __LINE__);
}

void FreeChunk(void** chunk) {
    MemoryLabel_Release(chunk, kMemoryLabelAllocationTracking, __FILE__, __LINE__);
}

// There is no null check, so the index must lie below a settled count, where the chunk is known to
// exist. Index 4097, for example, is slot 1 of chunk 1.
inline void*& Entry(ChunkedPointerList* list, uint64_t index) {
    void** chunk = list->chunks[index >> kChunkedPointerListChunkShift].load(std::memory_order_relaxed);
    return chunk[index & (kChunkedPointerListChunkEntries - 1)];
}

inline uint64_t StoredCount(const ChunkedPointerList* list) {
    return std::min(list->count.load(std::memory_order_relaxed), kChunkedPointerListCapacity);
}

void ReportAllocationListFull() {
    std::string text;
    FormatString(text, "Tracked allocation list is full (%u entries); the block is not tracked",
                 static_cast<unsigned>(kChunkedPointerListCapacity));
    LogReport_Simple(text.c_str(), __FILE__, __LINE__);
}

void ReportReleaseListFull(void* block) {
    std::string text;
    FormatString(text, "Tracked release list is full (%u entries); the release of %p is not tracked",
                 static_cast<unsigned>(kChunkedPointerListCapacity), block);
    LogReport_Simple(text.c_str(), __FILE__, __LINE__);
}

}  // namespace

bool ChunkedPointerList_Append(ChunkedPointerList* list, void* value) {
    // The increment gives each caller an index of its own, so the final store into the chunk needs
    // no lock.
    const uint64_t index = list->count.fetch_add(1, std::memory_order_relaxed);
    if (index >= kChunkedPointerListCapacity) {
        // Give the claim back: the count only ever exceeds the capacity by the
        // claims still being refused, so it settles at the capacity.
        list->count.fetch_sub(1, std::memory_order_relaxed);
        return false;
    }
    const uint32_t c = static_cast<uint32_t>(index >> kChunkedPointerListChunkShift);
    void** chunk = list->chunks[c].load(std::memory_order_acquire);
    // The loop ends only once slot c is filled, whether by this thread or by another.
    while (chunk == nullptr) {
        void** fresh = static_cast<void**>(AllocateChunk());
        if (fresh != nullptr) {
            bool installed = false;
            const uint32_t end = std::min(c + kChunkInstallReach, kChunkedPointerListChunkCount);
            // Slot c is tried first; a thread that loses it offers its chunk to the following
            // slots, where later indices will use it. With c = 1 the slots are 1 to 4, with c = 62
            // only 62 and 63. A list can therefore hold chunks beyond its count.
            for (uint32_t slot = c; slot < end && !installed; ++slot) {
                // Set anew for each slot, because a failed exchange overwrites it with the chunk
                // found there.
                void** expected = nullptr;
                installed = list->chunks[slot].compare_exchange_strong(
                    expected, fresh, std::memory_order_acq_rel, std::memory_order_acquire);
            }
            if (!installed) FreeChunk(fresh);
        }
        // Read again instead of using fresh, which may now sit in a later slot or be freed.
        chunk = list->chunks[c].load(std::memory_order_acquire);
    }
    chunk[index & (kChunkedPointerListChunkEntries - 1)] = value;
    return true;
}

void ChunkedPointerList_Destroy(ChunkedPointerList* list) {
    // Visits all slots and not just those below the count, since chunks may have been installed
    // ahead.
    for (std::atomic<void**>& slot : list->chunks) {
        if (void** chunk = slot.load(std::memory_order_relaxed)) FreeChunk(chunk);
        slot.store(nullptr, std::memory_order_relaxed);
    }
    list->count.store(0, std::memory_order_relaxed);
}

void* ChunkedPointerList_Get(const ChunkedPointerList* list, uint64_t index) {
    return Entry(const_cast<ChunkedPointerList*>(list), index);
}

ChunkedPointerList* TrackedAllocations_AllocationList() { return &g_allocationList; }
ChunkedPointerList* TrackedAllocations_ReleaseList() { return &g_releaseList; }

void TrackedAllocations_RecordAlloc(void* block) {
    // A list already full is refused without touching the count; the append's own check covers
    // another thread taking the last index in between.
    if (g_allocationList.count.load(std::memory_order_relaxed) >= kChunkedPointerListCapacity ||
        !ChunkedPointerList_Append(&g_allocationList, block)) {
        ReportAllocationListFull();
    }
}

void TrackedAllocations_RecordFree(void* block) {
    if (g_releaseList.count.load(std::memory_order_relaxed) >= kChunkedPointerListCapacity ||
        !ChunkedPointerList_Append(&g_releaseList, block)) {
        ReportReleaseListFull(block);
    }
}

void TrackedAllocations_Reconcile() {
    ChunkedPointerList* a = &g_allocationList;
    ChunkedPointerList* r = &g_releaseList;
    uint64_t aCount = StoredCount(a);
    uint64_t rCount = StoredCount(r);
    // Walking downwards keeps the swap correct: the entry moved into i comes from the end, was
    // already compared, and matched no release. Releases only disappear during the walk, so it
    // cannot match later. The cost can reach the product of the two counts.
    for (uint64_t i = aCount; i-- > 0 && rCount > 0;) {
        void* const block = Entry(a, i);
        for (uint64_t j = rCount; j-- > 0;) {
            if (Entry(r, j) != block) continue;
            // Swap-with-last removal from both lists.
            Entry(a, i) = Entry(a, aCount - 1);
            --aCount;
            Entry(r, j) = Entry(r, rCount - 1);
            --rCount;
            break;
        }
    }
    a->count.store(aCount, std::memory_order_relaxed);
    // Releases that found no partner are dropped here too, so they cannot cancel a later
    // allocation at the same address.
    r->count.store(0, std::memory_order_relaxed);
    // The release list is empty: free its chunks from slot 0 up to the first gap.
    for (uint32_t slot = 0; slot < kChunkedPointerListChunkCount; ++slot) {
        void** chunk = r->chunks[slot].load(std::memory_order_relaxed);
        if (chunk == nullptr) break;
        FreeChunk(chunk);
        r->chunks[slot].store(nullptr, std::memory_order_relaxed);
    }
}

}  // namespace orrery
