/*
 * Drives the two global tracking lists from one thread and checks what reconciling leaves behind
 * and how a full list refuses. The addresses are invented numbers, which works because the lists
 * store and compare them without reading through them. Both lists live as long as the process, so
 * the fixture clears them before and after each test.
 */
#include "core/memory/tracked_allocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

class TrackedAllocationsTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        ChunkedPointerList_Destroy(TrackedAllocations_AllocationList());
        ChunkedPointerList_Destroy(TrackedAllocations_ReleaseList());
    }
    static std::vector<void*> Entries(const ChunkedPointerList* list) {
        std::vector<void*> out;
        for (uint64_t i = 0; i < list->count.load(); ++i) out.push_back(ChunkedPointerList_Get(list, i));
        return out;
    }
    static void* Address(uintptr_t v) { return reinterpret_cast<void*>(v); }
};

TEST_F(TrackedAllocationsTest, ReconcileRemovesOneAllocationPerRelease) {
    void* p = Address(0x1000);
    void* q = Address(0x2000);
    TrackedAllocations_RecordAlloc(p);
    TrackedAllocations_RecordAlloc(q);
    TrackedAllocations_RecordAlloc(p);
    TrackedAllocations_RecordFree(p);
    // The scan begins with the newest entry, the second p, and pairs it with the single release,
    // leaving the first p and q.
    TrackedAllocations_Reconcile();
    std::vector<void*> left = Entries(TrackedAllocations_AllocationList());
    // Removal moves the last entry into the gap, so the order of the survivors is not part of the
    // contract.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<void*>{p, q}));
    const ChunkedPointerList* release = TrackedAllocations_ReleaseList();
    EXPECT_EQ(release->count.load(), 0u);
    for (const auto& chunk : release->chunks) EXPECT_EQ(chunk.load(), nullptr);
    // The allocation list keeps its chunk.
    EXPECT_NE(TrackedAllocations_AllocationList()->chunks[0].load(), nullptr);
}

TEST_F(TrackedAllocationsTest, UnmatchedReleaseIsDropped) {
    TrackedAllocations_RecordAlloc(Address(0x10));
    TrackedAllocations_RecordAlloc(Address(0x20));
    TrackedAllocations_RecordFree(Address(0x30));
    TrackedAllocations_RecordFree(Address(0x20));
    TrackedAllocations_Reconcile();
    // 0x20 is cancelled by its release, while 0x30 was never allocated and disappears without
    // touching 0x10.
    EXPECT_EQ(Entries(TrackedAllocations_AllocationList()), (std::vector<void*>{Address(0x10)}));
    EXPECT_EQ(TrackedAllocations_ReleaseList()->count.load(), 0u);
}

TEST_F(TrackedAllocationsTest, FullListDropsTheAddressWithAnError) {
    const int64_t chunksBefore = AllocatorHub_LabelStats(kMemoryLabelAllocationTracking).blocks;
    for (uint64_t i = 0; i < kChunkedPointerListCapacity; ++i) TrackedAllocations_RecordFree(Address(i + 1));
    // 262144 entries at 4096 per chunk make 64 chunks; with a single thread no chunk is lost in a
    // race or installed ahead.
    EXPECT_EQ(AllocatorHub_LabelStats(kMemoryLabelAllocationTracking).blocks - chunksBefore, 64);
    LogCapture log;
    TrackedAllocations_RecordFree(Address(0xABC0));
    // The allocation list still has room, so this call logs nothing and the one report below
    // belongs to the release.
    TrackedAllocations_RecordAlloc(Address(0xABC0));
    EXPECT_EQ(TrackedAllocations_ReleaseList()->count.load(), kChunkedPointerListCapacity);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("262144"));
    EXPECT_TRUE(log.Contains("0xabc0"));
    // The claim itself refuses: a direct append past the capacity writes nothing.
    EXPECT_FALSE(ChunkedPointerList_Append(TrackedAllocations_ReleaseList(), Address(1)));
    EXPECT_EQ(TrackedAllocations_ReleaseList()->count.load(), kChunkedPointerListCapacity);
    // Called before TearDown so that the counter can be checked: it frees the 64 release chunks
    // and the one chunk that the allocation list took for 0xABC0.
    Clear();
    EXPECT_EQ(AllocatorHub_LabelStats(kMemoryLabelAllocationTracking).blocks, chunksBefore);
}

}  // namespace
}  // namespace orrery
