/*
 * Checks the arena's bump arithmetic, block sizes, ring order and alignment through its public
 * calls and fields. Each test gets a new arena with 256-byte default blocks, destroyed afterwards
 * with all its memory.
 */
#include "objects/containers/block_arena.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace orrery {
namespace {

class BlockArenaTest : public ::testing::Test {
protected:
    void SetUp() override { BlockArena_Construct(&arena, 256, 16); }
    void TearDown() override { BlockArena_Destroy(&arena); }
    BlockArenaNode* Newest() const { return arena.sentinel->previous; }
    BlockArena arena{};
};

TEST_F(BlockArenaTest, BumpsInsideABlockAndStartsANewOneWhenFull) {
    EXPECT_EQ(arena.blockCount, 0u);
    EXPECT_EQ(arena.sentinel->next, arena.sentinel);
    char* a = static_cast<char*>(BlockArena_Alloc(&arena, 100, 16));
    char* b = static_cast<char*>(BlockArena_Alloc(&arena, 100, 16));
    EXPECT_EQ(arena.blockCount, 1u);
    EXPECT_EQ(b - a, 112);  // padded up to the alignment
    // A third would need 324 bytes of the first block.
    char* c = static_cast<char*>(BlockArena_Alloc(&arena, 100, 16));
    EXPECT_EQ(arena.blockCount, 2u);
    EXPECT_EQ(c, Newest()->blockStart);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 16, 0u);
    EXPECT_EQ(arena.sentinel->next->next, Newest());  // ring in block order
    EXPECT_EQ(Newest()->label, 16);
}

// 1000 exceeds the 256 default, so the block is exactly full after one allocation and the 8-byte
// request must open a default-sized one.
TEST_F(BlockArenaTest, LargeRequestsGetABlockOfExactlyTheirSize) {
    BlockArena_Alloc(&arena, 1000, 4);
    EXPECT_EQ(Newest()->blockSize, 1000u);
    BlockArena_Alloc(&arena, 8, 4);
    EXPECT_EQ(arena.blockCount, 2u);
    EXPECT_EQ(Newest()->blockSize, 256u);
}

// The slack is 48, so each request asks for 248 bytes and gets 256. At most 56 bytes remain after
// an allocation, so all six land in fresh blocks.
TEST_F(BlockArenaTest, AlignmentsAboveSixteenHoldInFreshBlocksToo) {
    for (int i = 0; i < 6; ++i) {
        void* p = BlockArena_Alloc(&arena, 200, 64);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << i;
    }
}

}  // namespace
}  // namespace orrery
