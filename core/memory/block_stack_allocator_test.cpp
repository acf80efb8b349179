#include "core/memory/block_stack_allocator.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/memory/memory_label.h"
#include "services/logging/log_report.h"
#include "services/settings/option_store.h"

namespace orrery {
namespace {

// A stack-held instance whose first block is 16384 bytes.
class BlockStack : public ::testing::Test {
protected:
    void SetUp() override {
        OptionStore_Set(OptionStore_Global(), kBlockStackSizeWorkerOption, "16384");
        OptionStore_Set(OptionStore_Global(), kBlockStackSizeMainOption, "16384");
        BlockStackAllocator_Construct(&stack_, 90);
    }
    void TearDown() override {
        for (uint64_t b = 0; b < stack_.blockCount; ++b)
            MemoryLabel_Release(stack_.blockBases[b], 90, __FILE__, __LINE__);
        OptionStore_Remove(OptionStore_Global(), kBlockStackSizeWorkerOption);
        OptionStore_Remove(OptionStore_Global(), kBlockStackSizeMainOption);
    }
    BlockStackMarker Mark(int32_t mode) const { return {stack_.currentBlock, stack_.currentOffset, mode}; }
    static uintptr_t Addr(void* p) { return reinterpret_cast<uintptr_t>(p); }

    BlockStackAllocator stack_;
};

TEST_F(BlockStack, ConstructionTakesTheConfiguredFirstBlock) {
    EXPECT_EQ(stack_.blockCount, 1u);
    EXPECT_EQ(stack_.blockSizes[0], 16384u);
    EXPECT_EQ(Addr(stack_.blockBases[0]) % 16384, 0u);
    EXPECT_EQ(stack_.configuredSize, 16384u);
    EXPECT_EQ(stack_.label, 90);
    EXPECT_EQ(stack_.bytesInUse, 0u);
}

TEST_F(BlockStack, AlignsRequestsToAtLeastACacheLine) {
    void* a = BlockStackAllocator_Allocate(&stack_, 10, 16);
    void* b = BlockStackAllocator_Allocate(&stack_, 10, 16);
    EXPECT_EQ(Addr(a) % 64, 0u);
    EXPECT_EQ(Addr(b) - Addr(a), 64u);
    EXPECT_EQ(stack_.blockUsed[0], 74u);
    EXPECT_EQ(stack_.bytesInUse, 74u);
    EXPECT_EQ(stack_.currentOffset, 74u);

    // A large alignment applies to the request and to the block added for it.
    void* big = BlockStackAllocator_Allocate(&stack_, 100, 32768);
    EXPECT_EQ(Addr(big) % 32768, 0u);
    ASSERT_EQ(stack_.blockCount, 2u);
    EXPECT_EQ(Addr(stack_.blockBases[1]) % 32768, 0u);
    EXPECT_EQ(stack_.blockSizes[1], 32768u);
    EXPECT_EQ(stack_.currentBlock, 1u);
    EXPECT_EQ(stack_.highWaterBlock, 1u);

    // Beyond what the allocator serves: a logged error and null, nothing added.
    LogCapture log;
    EXPECT_EQ(BlockStackAllocator_Allocate(&stack_, 100000, 65536), nullptr);
    EXPECT_EQ(stack_.blockCount, 2u);
    EXPECT_GE(log.Count(), 1u);
}

TEST_F(BlockStack, GrowthDoublesOrTakesTheRoundedRequest) {
    ASSERT_NE(BlockStackAllocator_Allocate(&stack_, 16000, 64), nullptr);
    ASSERT_NE(BlockStackAllocator_Allocate(&stack_, 1000, 64), nullptr);
    EXPECT_EQ(stack_.blockSizes[1], 32768u);
    // Larger than twice the last block: exactly the request, rounded to 16384.
    ASSERT_NE(BlockStackAllocator_Allocate(&stack_, 100000, 64), nullptr);
    EXPECT_EQ(stack_.blockSizes[2], 114688u);
    EXPECT_EQ(stack_.blockUsed[2], 100000u);
    // A small request goes back to the first block with room; the top stays.
    void* low = BlockStackAllocator_Allocate(&stack_, 500, 64);
    EXPECT_EQ(Addr(low), Addr(stack_.blockBases[1]) + 1024);
    EXPECT_EQ(stack_.currentBlock, 2u);
    EXPECT_EQ(stack_.currentOffset, 100000u);
}

TEST_F(BlockStack, GrowthTurnsLinearAtSixtyFourMebibytes) {
    constexpr uint64_t kMiB = 1 << 20;
    ASSERT_NE(BlockStackAllocator_Allocate(&stack_, 70 * kMiB, 64), nullptr);
    EXPECT_EQ(stack_.blockSizes[1], 70 * kMiB);
    EXPECT_EQ(stack_.largeGrowth, 1);
    ASSERT_NE(BlockStackAllocator_Allocate(&stack_, 70 * kMiB, 64), nullptr);
    EXPECT_EQ(stack_.blockSizes[2], 134 * kMiB);
    // Back to block 0 for a period: the large blocks go and so does linear growth.
    BlockStackAllocator_Rewind(&stack_, BlockStackMarker{0, 0, 2});
    BlockStackAllocator_Rewind(&stack_, BlockStackMarker{0, 0, 2});
    EXPECT_EQ(stack_.blockCount, 1u);
    EXPECT_EQ(stack_.largeGrowth, 0);
}

TEST_F(BlockStack, TheFortyNinthBlockIsNeverCreated) {
    while (stack_.blockCount < kBlockStackMaxBlocks)
        ASSERT_TRUE(BlockStackAllocator_AddBlock(&stack_, 64, 64));
    for (uint64_t b = 0; b < stack_.blockCount; ++b) stack_.blockUsed[b] = stack_.blockSizes[b];
    LogCapture log;
    EXPECT_EQ(BlockStackAllocator_Allocate(&stack_, 64, 64), nullptr);
    EXPECT_EQ(stack_.blockCount, kBlockStackMaxBlocks);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(BlockStack, HugeRequestsFailCleanly) {
    LogCapture log;
    EXPECT_EQ(BlockStackAllocator_Allocate(&stack_, UINT64_MAX - 100, 64), nullptr);
    EXPECT_EQ(stack_.blockCount, 1u);
    EXPECT_EQ(stack_.bytesInUse, 0u);
    EXPECT_GE(log.Count(), 1u);
}

TEST_F(BlockStack, RewindRestoresTheMarkedPosition) {
    BlockStackAllocator_Allocate(&stack_, 100, 64);
    const BlockStackMarker mark = Mark(0);
    BlockStackAllocator_Allocate(&stack_, 16300, 64);  // new block 1
    BlockStackAllocator_Allocate(&stack_, 50, 64);
    ASSERT_EQ(stack_.blockCount, 2u);
    BlockStackAllocator_Rewind(&stack_, mark);
    EXPECT_EQ(stack_.currentBlock, 0u);
    EXPECT_EQ(stack_.currentOffset, 100u);
    EXPECT_EQ(stack_.blockUsed[0], 100u);
    EXPECT_EQ(stack_.blockUsed[1], 0u);
    EXPECT_EQ(stack_.bytesInUse, 100u);
    EXPECT_EQ(stack_.blockCount, 2u);  // mode 0 keeps the blocks

    // A marker above the block's used bytes leaves the block alone.
    BlockStackAllocator_Rewind(&stack_, BlockStackMarker{0, 5000, 0});
    EXPECT_EQ(stack_.blockUsed[0], 100u);
    EXPECT_EQ(stack_.bytesInUse, 100u);

    LogCapture log;
    BlockStackAllocator_Rewind(&stack_, BlockStackMarker{0, 0, 7});
    EXPECT_EQ(stack_.blockUsed[0], 0u);
    EXPECT_EQ(log.Count(), 1u);
    BlockStackAllocator_Rewind(&stack_, BlockStackMarker{9, 0, 0});
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(BlockStack, IdleBlocksAreReleasedAboveTheHighWaterBlock) {
    const BlockStackMarker base = Mark(1);
    BlockStackAllocator_Allocate(&stack_, 16000, 64);
    BlockStackAllocator_Allocate(&stack_, 30000, 64);
    BlockStackAllocator_Allocate(&stack_, 60000, 64);
    ASSERT_EQ(stack_.blockCount, 3u);

    stack_.holdCount = 1;
    BlockStackAllocator_Rewind(&stack_, base);
    EXPECT_EQ(stack_.blockCount, 3u);  // held: every block kept
    stack_.holdCount = 0;

    // The first release keeps blocks that served since the last one...
    BlockStackAllocator_Rewind(&stack_, base);
    EXPECT_EQ(stack_.blockCount, 3u);
    EXPECT_EQ(stack_.highWaterBlock, 0u);
    // ...a period that used only block 0 frees the rest.
    BlockStackAllocator_Allocate(&stack_, 100, 64);
    BlockStackAllocator_Rewind(&stack_, BlockStackMarker{0, 0, 2});
    EXPECT_EQ(stack_.blockCount, 1u);
    EXPECT_EQ(stack_.largeGrowth, 0);
    EXPECT_EQ(stack_.bytesInUse, 0u);
}

TEST(BlockStackInstances, PerThreadInstanceIsQueuedOnceAndDrained) {
    const int64_t before = AllocatorHub_LabelStats(kMemoryLabelBlockStack).blocks;
    std::thread worker([] {
        BlockStackAllocator* first = BlockStackAllocator_GetForThread();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(BlockStackAllocator_GetForThread(), first);
        EXPECT_NE(BlockStackAllocator_Allocate(first, 1000, 16), nullptr);
    });
    worker.join();
    BlockStackAllocator* global = BlockStackAllocator_GetGlobal();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(BlockStackAllocator_GetGlobal(), global);
    // Instance, node and first block of the worker; instance and block of the global.
    EXPECT_EQ(AllocatorHub_LabelStats(kMemoryLabelBlockStack).blocks - before, 5);
    BlockStackAllocator_DestroyAll();
    EXPECT_EQ(AllocatorHub_LabelStats(kMemoryLabelBlockStack).blocks, before);
    EXPECT_EQ(ThreadInstanceQueue_Global()->head.load(), kThreadInstanceQueueClosed);
    EXPECT_EQ(ThreadInstanceQueue_Global()->tail.load(), nullptr);
    BlockStackAllocator_DestroyAll();  // closed: nothing to do
}

// A thread that had an instance before DestroyAll gets a new one afterwards,
// never the freed one its slot still points at.
TEST(BlockStackInstances, ThreadAfterDestroyAllGetsAFreshInstance) {
    BlockStackAllocator* before = BlockStackAllocator_GetForThread();
    ASSERT_NE(before, nullptr);
    BlockStackAllocator_DestroyAll();
    BlockStackAllocator* after = BlockStackAllocator_GetForThread();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(BlockStackAllocator_GetForThread(), after);
    EXPECT_NE(BlockStackAllocator_Allocate(after, 256, 16), nullptr);  // usable: asan would flag a freed one
    BlockStackAllocator_DestroyAll();
}

}  // namespace
}  // namespace orrery
