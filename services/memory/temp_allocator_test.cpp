/*
 * Allocates, resizes and frees through the labelled front end, then reads the thread's
 * TempAllocator directly to check its top, headers and byte counts. Tests run on one thread share
 * that thread's stack, so each frees what it takes. The free-order and large-block tests also need
 * the stack to be empty when they begin.
 */
#include "services/memory/temp_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

constexpr MemoryLabel kTemp = 1;

// Uses the label route, so a request that the region cannot hold comes from the heap instead of
// failing.
void* TempAlloc(size_t n) {
    return AllocLabeled(LabelledAllocator_Instance(), n, 16, kTemp, 0, __FILE__, __LINE__);
}
bool TempFree(void* p) { return FreeLabeled(LabelledAllocator_Instance(), p, kTemp, __FILE__, __LINE__); }

TEST(TempAllocatorTest, FreesInAnyOrderKeepTheTopAtTheNewestLiveBlock) {
    // Each order frees blocks 0..3 (allocated in that order); after each free
    // the top must be the newest block still live.
    const std::vector<std::vector<int>> orders = {
        {3, 2, 1, 0}, {0, 1, 2, 3}, {1, 2, 0, 3}, {2, 0, 3, 1}, {1, 3, 0, 2},
    };
    for (const auto& order : orders) {
        void* blocks[4];
        // The four sizes differ (24, 32, 40, 48), so subtracting the wrong block's size on a free
        // would show in the running total.
        for (int i = 0; i < 4; ++i) blocks[i] = TempAlloc(24 + 8 * i);
        // Fetched after the allocations, because a thread has no allocator until its first
        // temporary block creates one.
        TempAllocator* temp = TempAllocator_ForCurrentThread();
        ASSERT_NE(temp, nullptr);
        for (void* block : blocks) ASSERT_TRUE(TempAllocator_Contains(temp, block));
        const size_t inUseAtStart = temp->inUse;
        std::vector<bool> live(4, true);
        // With order 1, 2, 0, 3 the first three frees only mark their blocks and the top stays at
        // block 3. Freeing 3 then pops all four, since each block beneath it is already marked.
        for (int index : order) {
            ASSERT_TRUE(TempFree(blocks[index]));
            live[index] = false;
            int newest = -1;
            for (int i = 0; i < 4; ++i)
                if (live[i]) newest = i;
            EXPECT_EQ(temp->top, newest < 0 ? nullptr : static_cast<char*>(blocks[newest]));
        }
        EXPECT_EQ(inUseAtStart - temp->inUse, size_t{24 + 32 + 40 + 48});
        EXPECT_EQ(temp->top, nullptr);
        EXPECT_EQ(temp->inUse, 0u);
    }
}

TEST(TempAllocatorTest, BlocksAreStackedWithSixteenByteHeaders) {
    char* a = static_cast<char*>(TempAlloc(20));
    char* b = static_cast<char*>(TempAlloc(5));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(b - a, 32 + 16);  // 20 rounded up to 16, then b's header
    EXPECT_EQ(TempAllocator_Header(b)->previous, a);
    EXPECT_EQ(TempAllocator_Header(b)->sizeWord, 5u << 1);
    // Block a lies under b, so this free only sets bit 0 of its size word. The header can still be
    // read afterwards because the region stays mapped.
    TempFree(a);
    EXPECT_EQ(TempAllocator_Header(a)->sizeWord, (20u << 1) | 1u);
    TempFree(b);
}

TEST(TempAllocatorTest, LargeBlocksStartOnACacheLineAfterTheirPredecessor) {
    struct Case {
        size_t before;  // 0: the large block is the first of the stack
        size_t size;
    };
    // Size 4095 is just below the threshold and keeps 16-byte placement; the other sizes get a
    // cache line. For 8 then 4096, the small block starts at offset 16 and the stack ends at 32,
    // so the large header goes to 48 and its block to 64.
    const Case cases[] = {{0, 4096}, {8, 4096}, {20, 4095}, {40, 4096}, {56, 32768}, {48, 65536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.size);
        char* first = c.before ? static_cast<char*>(TempAlloc(c.before)) : nullptr;
        if (first) std::memset(first, 3, c.before);
        // Acquire is used because a case without a first block may run before the region exists,
        // and its base is needed below.
        TempAllocator* temp = TempAllocator_AcquireForCurrentThread();
        const char* end = first ? first + ((c.before + 15) & ~size_t{15}) : temp->base;
        char* large = static_cast<char*>(TempAlloc(c.size));
        ASSERT_TRUE(TempAllocator_Contains(temp, large));
        const uintptr_t line = c.size >= kTempAllocatorLineAlignFrom ? kTempAllocatorLineBytes : 16;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % line, 0u);
        EXPECT_GE(large, end + 16);                 // its header follows the block below
        EXPECT_LT(large, end + 16 + line);          // with no more gap than the alignment needs
        EXPECT_EQ(TempAllocator_Header(large)->previous, first);
        // Filling the whole large block would spoil the pattern of 3s if the two blocks
        // overlapped.
        std::memset(large, 9, c.size);
        for (size_t i = 0; i < c.before; ++i) ASSERT_EQ(first[i], 3);

        char* after = static_cast<char*>(TempAlloc(8));  // small blocks stack as before
        EXPECT_EQ(after, large + ((c.size + 15) & ~size_t{15}) + 16);
        TempFree(after);
        TempFree(large);
        EXPECT_EQ(temp->top, first);
        if (first) TempFree(first);
        EXPECT_EQ(temp->top, nullptr);
        EXPECT_EQ(temp->inUse, 0u);
    }
}

TEST(TempAllocatorTest, ReallocationGrowsTheTopInPlaceAndMovesInnerBlocks) {
    LabelledAllocator* hub = LabelledAllocator_Instance();
    char* a = static_cast<char*>(TempAlloc(16));
    std::memset(a, 7, 16);
    char* grown = static_cast<char*>(ReallocLabeled(hub, a, 200000, 16, kTemp, 0, __FILE__, __LINE__));
    EXPECT_EQ(grown, a);  // top block: in place, committing more of the region
    TempAllocator* temp = TempAllocator_ForCurrentThread();
    // The block starts at offset 16, after its header, so 200000 bytes end at 200016. Commits go
    // in steps of 65536, which rounds this up to 262144 in a fresh region.
    EXPECT_GE(temp->committed, 200016u);
    // Touches every byte, which would fault if the growth had not been committed, and lays down
    // the pattern that the copy check below reads.
    std::memset(a, 7, 200000);

    // Puts a block on top of a, which makes a an inner block for the next two resizes.
    char* b = static_cast<char*>(TempAlloc(8));
    char* shrunk = static_cast<char*>(ReallocLabeled(hub, a, 100, 16, kTemp, 0, __FILE__, __LINE__));
    EXPECT_EQ(shrunk, a);  // shrinking never moves
    // Block a now holds 100 bytes, so the move copies just those 100 and leaves a marked as freed
    // beneath b.
    char* moved = static_cast<char*>(ReallocLabeled(hub, a, 300, 16, kTemp, 0, __FILE__, __LINE__));
    EXPECT_NE(moved, a);  // an inner block cannot grow in place
    for (int i = 0; i < 100; ++i) ASSERT_EQ(moved[i], 7);
    EXPECT_EQ(temp->top, moved);
    TempFree(moved);
    // Popping b also pops the marked a under it, which empties the stack.
    TempFree(b);
    EXPECT_EQ(temp->top, nullptr);
    EXPECT_EQ(temp->inUse, 0u);
}

TEST(TempAllocatorTest, RequestsBeyondTheRegionComeFromTheHeap) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(kTemp);
    void* big = TempAlloc(kTempAllocatorReserve + 1);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(TempAllocator_Contains(TempAllocator_AcquireForCurrentThread(), big));
    std::memset(big, 1, kTempAllocatorReserve + 1);
    // A block served from the heap is still counted under label 1, and freeing it must bring the
    // count back.
    EXPECT_EQ(AllocatorHub_LabelStats(kTemp).blocks, before.blocks + 1);
    EXPECT_TRUE(TempFree(big));
    EXPECT_EQ(AllocatorHub_LabelStats(kTemp).blocks, before.blocks);
}

TEST(TempAllocatorTest, EachThreadHasItsOwnStack) {
    void* mine = TempAlloc(32);
    TempAllocator* myTemp = TempAllocator_ForCurrentThread();
    // Joining at once keeps the captured locals alive for as long as the thread uses them.
    std::thread([&] {
        EXPECT_EQ(TempAllocator_ForCurrentThread(), nullptr);
        void* theirs = TempAlloc(32);
        TempAllocator* theirTemp = TempAllocator_ForCurrentThread();
        ASSERT_NE(theirTemp, nullptr);
        EXPECT_NE(theirTemp, myTemp);
        EXPECT_TRUE(TempAllocator_Contains(theirTemp, theirs));
        EXPECT_FALSE(TempAllocator_Contains(theirTemp, mine));
        // Freed before the thread ends, because the region is unmapped at thread exit only when no
        // block is live.
        EXPECT_TRUE(TempFree(theirs));
    }).join();
    EXPECT_EQ(myTemp->top, mine);
    TempFree(mine);
}

}  // namespace
}  // namespace orrery
