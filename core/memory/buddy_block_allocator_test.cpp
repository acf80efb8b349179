/*
 * Checks size rounding, splitting, merging, exhaustion and rejected releases from a single thread.
 * Besides the returned indices, the tests read the level words and counts directly, so they depend
 * on the exact bit layout.
 */
#include "core/memory/buddy_block_allocator.h"

#include <gtest/gtest.h>

#include <set>

namespace orrery {
namespace {

TEST(HighestSetBit32, NarrowsToTheTopBit) {
    struct Case {
        uint32_t x, bit;
    } cases[] = {{0, 0},           {1, 0}, {2, 1}, {3, 1}, {0x10000, 16}, {0x1FFFF, 16}, {0x80000000u, 31},
                 {0xFFFFFFFFu, 31}};
    for (const Case& c : cases) EXPECT_EQ(HighestSetBit32(c.x), c.bit) << std::hex << c.x;
}

// The zeroed allocator has null levels, so TearDown works even when a test has already destroyed
// it.
class Buddy : public ::testing::Test {
protected:
    void TearDown() override { BuddyBlockAllocator_Destroy(&a_); }
    BuddyBlockAllocator a_{};
};

TEST_F(Buddy, InitRoundsSizesAndCounts) {
    BuddyBlockAllocator_Init(&a_, 90, 1, 4, 0);
    EXPECT_EQ(a_.smallestMinus1, 0u);
    EXPECT_EQ(a_.smallestShift, 0);
    EXPECT_EQ(a_.topLevelBlocks, 1u);
    EXPECT_EQ(a_.largestMinus1, 3u);
    EXPECT_EQ(a_.topLevel, 1);
    // Needed before the second Init, which overwrites levels without freeing them.
    BuddyBlockAllocator_Destroy(&a_);

    BuddyBlockAllocator_Init(&a_, 90, 300, 70000, 3);  // 256 .. 65536
    EXPECT_EQ(a_.smallestMinus1, 255u);
    EXPECT_EQ(a_.largestMinus1, 65535u);
    EXPECT_EQ(a_.topLevel, 8);
    EXPECT_EQ(a_.levels[a_.topLevel].freeCount.load(), 3);
    EXPECT_EQ(a_.levels[0].words.label, kMemoryLabelBuddyWords);
    // The count sits one word before the records: topLevel 8 plus level 0 makes 9.
    EXPECT_EQ(reinterpret_cast<const uint64_t*>(a_.levels)[-1], 9u);
    // Three top blocks need a bit vector rounded up to four.
    EXPECT_EQ(BuddyBlockAllocator_LevelBlocks(&a_, a_.topLevel), 4u);
    // 4 top blocks doubled over 8 levels: 4 << 8.
    EXPECT_EQ(BuddyBlockAllocator_LevelBlocks(&a_, 0), 1024u);
}

TEST_F(Buddy, ClaimSplitsAndReleaseMerges) {
    BuddyBlockAllocator_Init(&a_, 90, 8, 16, 1);  // one top block, two levels
    ASSERT_EQ(a_.topLevel, 1);
    uint32_t block = 99;
    ASSERT_TRUE(BuddyBlockAllocator_Claim(&a_, 0, &block));
    EXPECT_EQ(block, 0u);
    EXPECT_EQ(a_.levels[0].words[0], 0b10u);  // block 1 of level 0 is free
    EXPECT_EQ(a_.levels[0].freeCount.load(), 1);
    // The only top block was split by the first claim, and there is no level above to split.
    EXPECT_FALSE(BuddyBlockAllocator_Claim(&a_, 1, &block));

    BuddyBlockAllocator_Release(&a_, 0, 0);
    // Block 1 was still free, so its bit is cleared and block 0's is never set; the pair returns
    // as top block 0.
    EXPECT_EQ(a_.levels[0].words[0], 0u);
    EXPECT_EQ(a_.levels[0].freeCount.load(), 0);
    EXPECT_EQ(a_.levels[1].freeCount.load(), 1);
    ASSERT_TRUE(BuddyBlockAllocator_Claim(&a_, 1, &block));
    EXPECT_EQ(block, 0u);
}

TEST_F(Buddy, TopLevelRunsOutAndLevelsAboveTheTopFail) {
    BuddyBlockAllocator_Init(&a_, 90, 16, 64, 70);  // 70 top blocks span two words
    // Init leaves the hint at word 1, so blocks 64 to 69 come out first; a set checks uniqueness
    // without relying on order.
    std::set<uint32_t> claimed;
    uint32_t block = 0;
    while (BuddyBlockAllocator_Claim(&a_, a_.topLevel, &block)) ASSERT_TRUE(claimed.insert(block).second);
    EXPECT_EQ(claimed.size(), 70u);
    // The level covers 128 bits, yet no index past 69 appears.
    EXPECT_EQ(*claimed.rbegin(), 69u);
    EXPECT_FALSE(BuddyBlockAllocator_Claim(&a_, 0, &block));
    EXPECT_FALSE(BuddyBlockAllocator_Claim(&a_, 3, &block));
    BuddyBlockAllocator_Release(&a_, 65, a_.topLevel);
    ASSERT_TRUE(BuddyBlockAllocator_Claim(&a_, 0, &block));
    // Two splits each take the left half: 65 to 130 to 260.
    EXPECT_EQ(block, 65u * 4);
}

TEST_F(Buddy, ReleaseOutsideTheLevelsIsIgnored) {
    BuddyBlockAllocator_Init(&a_, 90, 8, 16, 1);
    // Debug builds stop at the check; others ignore the call.
    EXPECT_DEBUG_DEATH(BuddyBlockAllocator_Release(&a_, 0, 5), "out of range");
    // Level 0 has only 2 blocks here. A debug build dies in a child process, so the state checked
    // below is untouched either way.
    EXPECT_DEBUG_DEATH(BuddyBlockAllocator_Release(&a_, 1u << 20, 0), "out of range");
    EXPECT_EQ(a_.levels[0].words[0], 0u);
    EXPECT_EQ(a_.levels[1].freeCount.load(), 1);
}

}  // namespace
}  // namespace orrery
