#include "services/memory/frame_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orrery {
namespace {

// A rewound allocator keeps what it held as one block of the total size, so
// the next fill of as much as before takes nothing new from the heap, and
// reports only what is handed out after the rewind.
TEST(FrameAllocatorTest, RewindKeepsTheMemoryAsOneBlockForTheNextFill) {
    struct Case {
        const char* name;
        std::vector<size_t> fills;  // bytes allocated before the rewind, 16-aligned
        size_t blocksBefore;
        size_t keptBytes;  // the one block after the rewind; 0: none
    };
    const Case cases[] = {
        {"never used", {}, 0, 0},
        {"one block, partly used", {96, 208}, 1, kFrameAllocatorGrowBytes},
        {"a request larger than a step", {kFrameAllocatorGrowBytes * 2}, 1, kFrameAllocatorGrowBytes * 2 + 16},
        {"several blocks", {0x6000, 0x6000, 0x6000}, 3, kFrameAllocatorGrowBytes * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameAllocator allocator;
        size_t total = 0;
        for (size_t bytes : c.fills) {
            ASSERT_NE(FrameAllocator_Allocate(&allocator, bytes, 16), nullptr);
            total += bytes;
        }
        EXPECT_EQ(allocator.blocks.size(), c.blocksBefore);
        FrameAllocator_Rewind(&allocator);
        EXPECT_EQ(FrameAllocator_UsedBytes(allocator), 0u);
        if (c.keptBytes == 0) {
            EXPECT_TRUE(allocator.blocks.empty());
            continue;
        }
        ASSERT_EQ(allocator.blocks.size(), 1u);
        EXPECT_EQ(allocator.blocks[0].size, c.keptBytes);
        const uint8_t* kept = allocator.blocks[0].data;
        // The same fill again lands in the kept block, front to back.
        void* first = nullptr;
        for (size_t bytes : c.fills) {
            void* p = FrameAllocator_Allocate(&allocator, bytes, 16);
            if (first == nullptr) first = p;
        }
        EXPECT_EQ(first, kept);
        EXPECT_EQ(allocator.blocks.size(), 1u);
        EXPECT_EQ(FrameAllocator_UsedBytes(allocator), total);
    }
}

// What was handed out counts the earlier blocks whole: their tails were
// given up when the allocator moved on.
TEST(FrameAllocatorTest, UsedBytesCountsEarlierBlocksWhole) {
    FrameAllocator allocator;
    EXPECT_EQ(FrameAllocator_UsedBytes(allocator), 0u);
    FrameAllocator_Allocate(&allocator, 0x7000, 16);
    EXPECT_EQ(FrameAllocator_UsedBytes(allocator), 0x7000u);
    FrameAllocator_Allocate(&allocator, 0x2000, 16);  // does not fit: a new block
    EXPECT_EQ(FrameAllocator_UsedBytes(allocator), kFrameAllocatorGrowBytes + 0x2000);
    FrameAllocator_Reset(&allocator);
    EXPECT_EQ(FrameAllocator_UsedBytes(allocator), 0u);
}

}  // namespace
}  // namespace orrery
