/*
 * Takes one 64-byte area through an alignment gap, refusals, an exact fill, a second Init and a
 * null area.
 */
#include "services/memory/scratch_allocator.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(ScratchAllocatorTest, CarvesAlignedBlocksUntilTheAreaIsFullAndInitGivesThemBack) {
    // The area's own alignment fixes the expected offsets: the first block ends at 3, so the
    // second skips to 16 and ends at 24.
    alignas(16) uint8_t area[64];
    ScratchAllocator a;
    ScratchAllocator_Init(&a, sizeof area, area);
    void* first = ScratchAllocator_Allocate(&a, 3, 1);
    void* second = ScratchAllocator_Allocate(&a, 8, 16);
    EXPECT_EQ(first, area);
    EXPECT_EQ(second, area + 16);
    EXPECT_EQ(ScratchAllocator_Allocate(&a, 41, 1), nullptr);  // 24 + 41 > 64
    EXPECT_EQ(ScratchAllocator_Allocate(&a, 40, 1), area + 24);
    EXPECT_EQ(ScratchAllocator_Allocate(&a, 1, 1), nullptr);
    // Added to the offset 64, this size would wrap.
    EXPECT_EQ(ScratchAllocator_Allocate(&a, size_t(-1), 1), nullptr);
    ScratchAllocator_Init(&a, sizeof area, area);
    EXPECT_EQ(ScratchAllocator_Allocate(&a, 64, 8), area);
    ScratchAllocator_Init(&a, 0x8000, nullptr);
    EXPECT_EQ(ScratchAllocator_Allocate(&a, 1, 1), nullptr);
}

}  // namespace
}  // namespace orrery
