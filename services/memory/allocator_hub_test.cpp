/*
 * Checks the labelled allocator through its public calls: allocation, reallocation, release, label
 * mapping and the per-label counts. The tests run on the one global hub, so the fixture saves its
 * routing state before a test and puts it back afterwards, which lets a test clear `ready` or
 * rewrite records and remap entries. The live counts are not part of that saved state, so the
 * tests compare them with a reading taken earlier in the same test.
 */
#include "services/memory/allocator_hub.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "services/logging/log_report.h"
#include "services/jobs/main_thread.h"
#include "services/memory/temp_allocator.h"

namespace orrery {
namespace {

// Tests change the global allocator's routing fields; put them back after.
class AllocatorHubTest : public ::testing::Test {
protected:
    // Copies the whole struct, tables included. `trackingHook` and `tempAllocator` are saved as
    // pointers only, so changes to the objects behind them would not be undone.
    void SetUp() override { saved_ = *hub_; }
    void TearDown() override { *hub_ = saved_; }

    LabelledAllocator* hub_ = LabelledAllocator_Instance();
    LabelledAllocator saved_{};
};

TEST_F(AllocatorHubTest, CountsLiveBytesAndBlocksPerLabel) {
    struct Case {
        MemoryLabel label;
        size_t alignment;
    };
    // 600 lies beyond the tables and is counted in the shared last slot.
    for (Case c : {Case{77, 16}, Case{3, 8}, Case{300, 4}, Case{600, 64}, Case{77, 4096}}) {
        SCOPED_TRACE(c.label);
        // The label may already have live blocks, so the checks use differences: 100 + 28 gives
        // 128 bytes in 2 blocks.
        const MemoryLabelStats before = AllocatorHub_LabelStats(c.label);
        void* a = AllocLabeled(hub_, 100, c.alignment, c.label, 0, __FILE__, __LINE__);
        void* b = AllocLabeled(hub_, 28, c.alignment, c.label, 0, __FILE__, __LINE__);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % c.alignment, 0u);
        // Fills the block to its last byte before the size is read back, so a size kept among the
        // caller's bytes would come out wrong. The size expected is the requested 100, not one
        // rounded up for the alignment.
        std::memset(a, 0xAB, 100);
        EXPECT_EQ(AllocatorHub_BlockSize(a), 100u);
        MemoryLabelStats during = AllocatorHub_LabelStats(c.label);
        EXPECT_EQ(during.bytes - before.bytes, 128);
        EXPECT_EQ(during.blocks - before.blocks, 2);
        EXPECT_TRUE(FreeLabeled(hub_, a, c.label, __FILE__, __LINE__));
        EXPECT_TRUE(FreeLabeled(hub_, b, c.label, __FILE__, __LINE__));
        MemoryLabelStats after = AllocatorHub_LabelStats(c.label);
        EXPECT_EQ(after.bytes, before.bytes);
        EXPECT_EQ(after.blocks, before.blocks);
    }
}

TEST_F(AllocatorHubTest, SizesAtTheOverflowLimitAreRefusedWithAReport) {
    LogCapture log;
    // A size is refused when ~size is below 0x10010: SIZE_MAX gives 0, and SIZE_MAX - 0x1000F
    // gives 0x1000F, the last value refused. Label 1 is tried as well because the thread's
    // temporary memory serves it on a route of its own.
    for (size_t size : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX - 0x1000F}) {
        EXPECT_EQ(AllocLabeled(hub_, size, 16, 20, 0, __FILE__, __LINE__), nullptr);
        EXPECT_EQ(AllocLabeled(hub_, size, 16, 1, 0, __FILE__, __LINE__), nullptr);
    }
    void* block = AllocLabeled(hub_, 16, 16, 20, 0, __FILE__, __LINE__);
    EXPECT_EQ(ReallocLabeled(hub_, block, SIZE_MAX - 5, 16, 20, 0, __FILE__, __LINE__), nullptr);
    // Three sizes under two labels make 6 reports, and the refused reallocation adds the seventh.
    EXPECT_EQ(log.Count(), 7u);
    EXPECT_TRUE(log.Contains("Allocation size overflow"));
    EXPECT_TRUE(FreeLabeled(hub_, block, 20, __FILE__, __LINE__));  // the old block stays valid
}

TEST_F(AllocatorHubTest, AnUnmetRequestEndsTheProcessNamingLabelAndSize) {
    // Just below the overflow guard: a request no heap can meet.
    const size_t size = SIZE_MAX - 0x10010;
    // Here ~size is exactly 0x10010, so the guard lets the request through and it fails as unmet,
    // not as an overflow. EXPECT_DEATH runs the call in a child process, so the test run itself
    // goes on.
    EXPECT_DEATH(AllocLabeled(hub_, size, 16, 42, 0, __FILE__, __LINE__),
                 "Out of memory: could not allocate [0-9]+ bytes under memory label 42");
}

// With the may-refuse flag the same unmet request answers null, quietly.
TEST_F(AllocatorHubTest, AnUnmetRequestThatMayBeRefusedAnswersNull) {
    LogCapture log;
    for (size_t size : {SIZE_MAX - 0x10010, size_t{1} << 48})
        EXPECT_EQ(AllocLabeled(hub_, size, 16, 42, kAllocFlagMayRefuse, __FILE__, __LINE__), nullptr);
    // An overflow refusal would have logged a report, so the empty log also shows that both sizes
    // got past the guard.
    EXPECT_EQ(log.Count(), 0u);
    void* block = AllocLabeled(hub_, 8, 16, 42, kAllocFlagMayRefuse, __FILE__, __LINE__);
    EXPECT_NE(block, nullptr);
    EXPECT_TRUE(FreeLabeled(hub_, block, 42, __FILE__, __LINE__));
}

TEST_F(AllocatorHubTest, ReleasingNullDoesNothingInEveryPath) {
    // The labels cover the different routes: 0 and 5 global, 1 temporary, 12 a per-label record,
    // 165 the owner-lookup value itself, 200 the remap table, 600 beyond the tables. Answering
    // true for null keeps callers away from their CrtFree fallback.
    for (uint8_t ready : {0, 1})
        for (MemoryLabel label : {0, 1, 5, 12, 165, 200, 600}) {
            hub_->ready = ready;
            EXPECT_TRUE(FreeLabeled(hub_, nullptr, label, __FILE__, __LINE__));
        }
}

TEST_F(AllocatorHubTest, ForeignBlocksAreLeftToTheCallersFallback) {
    // A buffer no allocator handed out, with readable bytes before it.
    alignas(16) static unsigned char buffer[64];
    std::memset(buffer, 0x5A, sizeof buffer);
    // The release calls read the 16 bytes below a pointer to tell whose it is. From 32 bytes in,
    // that read stays inside the buffer and finds only 0x5A.
    void* foreign = buffer + 32;

    hub_->ready = 0;
    EXPECT_FALSE(FreeLabeled(hub_, foreign, 20, __FILE__, __LINE__));
    EXPECT_FALSE(FreeLabeled(hub_, foreign, 3, __FILE__, __LINE__));
    hub_->ready = 1;
    // Labels whose release maps to owner lookup hand the block back too.
    EXPECT_FALSE(FreeLabeled(hub_, foreign, 600, __FILE__, __LINE__));
    // Label 300 is entry 300 - 173 = 127 of the remap table; mapping it to kOwnerLookupLabel sends
    // its release the same way as label 600.
    hub_->remap[300 - kFirstRemappedLabel] = kOwnerLookupLabel;
    EXPECT_FALSE(FreeLabeled(hub_, foreign, 300, __FILE__, __LINE__));
    for (unsigned char byte : buffer) ASSERT_EQ(byte, 0x5A);

    // Other labels release by label; a block no allocator owns is reported, not freed.
    LogCapture log;
    // True although nothing was freed: the hub has dealt with the call, and the caller must not go
    // on to CrtFree.
    EXPECT_TRUE(FreeLabeled(hub_, foreign, 3, __FILE__, __LINE__));
    EXPECT_TRUE(log.Contains("no allocator owns"));
    for (unsigned char byte : buffer) ASSERT_EQ(byte, 0x5A);
}

TEST_F(AllocatorHubTest, BeforeReadyOwnedBlocksAreReleasedByOwnerLookup) {
    void* block = AllocLabeled(hub_, 40, 8, 20, 0, __FILE__, __LINE__);
    // Read while the block is live, so its release has to leave the count one lower, under label
    // 20 even though label 3 is passed.
    const MemoryLabelStats before = AllocatorHub_LabelStats(20);
    hub_->ready = 0;
    // Any label: before dispatch is ready the owner is found from the pointer.
    EXPECT_TRUE(FreeLabeled(hub_, block, 3, __FILE__, __LINE__));
    EXPECT_EQ(AllocatorHub_LabelStats(20).blocks, before.blocks - 1);
}

TEST_F(AllocatorHubTest, ReleaseUnderAnotherLabelFindsTheOwner) {
    // Allocated on the global route, released under a labelled-allocator label and back.
    void* a = AllocLabeled(hub_, 24, 8, 3, 0, __FILE__, __LINE__);
    void* b = AllocLabeled(hub_, 24, 8, 20, 0, __FILE__, __LINE__);
    const int64_t blocks3 = AllocatorHub_LabelStats(3).blocks;
    const int64_t blocks20 = AllocatorHub_LabelStats(20).blocks;
    // Each block is released under the other's label, yet the count falls for the label it was
    // allocated under.
    EXPECT_TRUE(FreeLabeled(hub_, a, 20, __FILE__, __LINE__));
    EXPECT_TRUE(FreeLabeled(hub_, b, 3, __FILE__, __LINE__));
    EXPECT_EQ(AllocatorHub_LabelStats(3).blocks, blocks3 - 1);
    EXPECT_EQ(AllocatorHub_LabelStats(20).blocks, blocks20 - 1);
}

TEST_F(AllocatorHubTest, MappedFreeLabelUsesRecordsBelow173AndTheRemapTableFrom173) {
    hub_->labelRecords[100] = {5, 6};
    hub_->remap[173 - kFirstRemappedLabel] = 9;
    hub_->remap[511 - kFirstRemappedLabel] = 10;
    // Label 100 maps by thread: the test thread must be the recorded main thread to get 5, while
    // the spawned thread gets 6.
    MainThread_Record();
    EXPECT_EQ(AllocatorHub_MappedFreeLabel(hub_, 100), 5);
    MemoryLabel otherThread = 0;
    std::thread([&] { otherThread = AllocatorHub_MappedFreeLabel(hub_, 100); }).join();
    EXPECT_EQ(otherThread, 6);
    // 172 is the last label with a record, unchanged here and mapping to itself. 173 and 511 are
    // the first and last remap entries (indices 0 and 338), and 512 is the first label past the
    // tables.
    EXPECT_EQ(AllocatorHub_MappedFreeLabel(hub_, 172), 172);
    EXPECT_EQ(AllocatorHub_MappedFreeLabel(hub_, 173), 9);
    EXPECT_EQ(AllocatorHub_MappedFreeLabel(hub_, 511), 10);
    EXPECT_EQ(AllocatorHub_MappedFreeLabel(hub_, 512), kOwnerLookupLabel);
    EXPECT_EQ(AllocatorHub_MappedFreeLabel(hub_, 65535), kOwnerLookupLabel);
}

TEST_F(AllocatorHubTest, LabelsReachAllocatorObjects) {
    LabelAllocator* labelled = AllocatorHub_GetAllocatorForLabel(hub_, 20);
    EXPECT_EQ(AllocatorHub_GetAllocatorForLabel(hub_, 75), labelled);
    EXPECT_EQ(AllocatorHub_GetAllocatorForLabel(hub_, 60000), labelled);
    LabelAllocator* global = AllocatorHub_GetAllocatorForLabel(hub_, 3);
    EXPECT_NE(global, labelled);
    EXPECT_EQ(AllocatorHub_GetAllocatorForLabel(hub_, 0), global);
    // Temporary memory is its own allocator while the threads' stacks serve it.
    EXPECT_NE(AllocatorHub_GetAllocatorForLabel(hub_, 1), global);
    EXPECT_NE(AllocatorHub_GetAllocatorForLabel(hub_, 1), labelled);
    // Without a temp allocator, label 1 joins labels 0 and 3 on the global route.
    hub_->tempAllocator = nullptr;
    EXPECT_EQ(AllocatorHub_GetAllocatorForLabel(hub_, 1), global);

    void* block = AllocLabeled(hub_, 8, 8, 20, 0, __FILE__, __LINE__);
    EXPECT_EQ(AllocatorHub_FindAllocatorForPointer(hub_, block), labelled);
    // A TryRelease by the wrong allocator must leave the block intact, because its owner releases
    // it next; that second call is also the cleanup.
    EXPECT_FALSE(global->TryRelease(block));
    EXPECT_TRUE(labelled->TryRelease(block));
}

TEST_F(AllocatorHubTest, ReallocationKeepsContentsAndMovesTheCounts) {
    auto* block = static_cast<unsigned char*>(AllocLabeled(hub_, 10, 4, 20, 0, __FILE__, __LINE__));
    for (int i = 0; i < 10; ++i) block[i] = static_cast<unsigned char>(i);
    const MemoryLabelStats before20 = AllocatorHub_LabelStats(20);
    const MemoryLabelStats before3 = AllocatorHub_LabelStats(3);
    block = static_cast<unsigned char*>(ReallocLabeled(hub_, block, 5000, 4, 20, 0, __FILE__, __LINE__));
    for (int i = 0; i < 10; ++i) ASSERT_EQ(block[i], i);
    // Only the growth is booked: before20 was read with the 10-byte block already live, so 5000 -
    // 10 = 4990.
    EXPECT_EQ(AllocatorHub_LabelStats(20).bytes - before20.bytes, 4990);
    // Under a label of another allocator the block moves there.
    block = static_cast<unsigned char*>(ReallocLabeled(hub_, block, 6, 16, 3, 0, __FILE__, __LINE__));
    for (int i = 0; i < 6; ++i) ASSERT_EQ(block[i], i);
    EXPECT_EQ(AllocatorHub_LabelStats(20).blocks, before20.blocks - 1);
    EXPECT_EQ(AllocatorHub_LabelStats(3).blocks, before3.blocks + 1);
    EXPECT_EQ(AllocatorHub_FindAllocatorForPointer(hub_, block), AllocatorHub_GetAllocatorForLabel(hub_, 3));
    EXPECT_TRUE(FreeLabeled(hub_, block, 3, __FILE__, __LINE__));
    // Null reallocates as a new block.
    void* fresh = ReallocLabeled(hub_, nullptr, 12, 8, 20, 0, __FILE__, __LINE__);
    EXPECT_EQ(AllocatorHub_BlockSize(fresh), 12u);
    EXPECT_TRUE(FreeLabeled(hub_, fresh, 20, __FILE__, __LINE__));
}

// The test switch refuses exactly the n-th request under its label, an
// allocation or a reallocation, and leaves other labels and the block a
// refused reallocation was given alone.
TEST_F(AllocatorHubTest, TheRefusalSwitchRefusesTheNthRequestUnderItsLabelOnce) {
    std::vector<void*> blocks;
    {
        // Counting starts here: the two allocations under 20 are requests one and two, the
        // reallocation is the third and is refused, and the last allocation is the fourth.
        ScopedAllocationRefusal refusal(20, 3);
        blocks.push_back(AllocLabeled(hub_, 8, 8, 20, 0, __FILE__, __LINE__));
        blocks.push_back(AllocLabeled(hub_, 8, 8, 21, 0, __FILE__, __LINE__));  // another label: not counted
        blocks.push_back(AllocLabeled(hub_, 8, 8, 20, 0, __FILE__, __LINE__));
        void* kept = blocks.back();
        EXPECT_EQ(ReallocLabeled(hub_, kept, 64, 8, 20, 0, __FILE__, __LINE__), nullptr);
        EXPECT_EQ(AllocatorHub_BlockSize(kept), 8u);
        blocks.push_back(AllocLabeled(hub_, 8, 8, 20, 0, __FILE__, __LINE__));  // past the n-th: served
    }
    for (void* block : blocks) EXPECT_NE(block, nullptr);
    {
        // Armed for the very next request and ended unused; if the destructor left it on, the
        // allocation below would come back null.
        ScopedAllocationRefusal refusal(20, 1);
    }
    void* after = AllocLabeled(hub_, 8, 8, 20, 0, __FILE__, __LINE__);  // the scope switched it off
    EXPECT_NE(after, nullptr);
    blocks.push_back(after);
    // The label 21 block goes back under 20 as well, since a release need not name the allocating
    // label.
    for (void* block : blocks) FreeLabeled(hub_, block, 20, __FILE__, __LINE__);
}

}  // namespace
}  // namespace orrery
