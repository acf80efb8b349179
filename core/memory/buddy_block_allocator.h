// BuddyBlockAllocator: lock-free binary buddy system over block indices.
// Blocks have power-of-two sizes; the top level holds the given number of
// largest blocks and block i of a level is blocks 2i and 2i + 1 of the level
// below. Each level keeps its free blocks as set bits in 64-bit words and
// changes a word only by compare-and-swap. The allocator hands out indices;
// callers map them to memory or other resources.
//
//   BuddyBlockAllocator a;
//   BuddyBlockAllocator_Init(&a, label, 256, 65536, 4);
//   uint32_t block;
//   if (BuddyBlockAllocator_Claim(&a, level, &block)) ... BuddyBlockAllocator_Release(&a, block, level);
//   BuddyBlockAllocator_Destroy(&a);
//
// Threads: Claim and Release from any thread at once; Init and Destroy
// without concurrent users.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

inline constexpr MemoryLabel kMemoryLabelBuddyWords = 77;

struct BuddyLevel {
    LabeledArray<uint64_t> words;  // one bit per block of this size; set = free
    std::atomic<int32_t> freeCount;
    std::atomic<uint32_t> hint;  // word where a block was last freed; searches start there
    uint64_t reserved;
};
static_assert(sizeof(BuddyLevel) == 48);

struct BuddyBlockAllocator {
    MemoryLabel label;
    BuddyLevel* levels;       // topLevel + 1 records, preceded in their block by a 64-bit count
    uint32_t smallestMinus1;  // smallest block size - 1, size rounded down to a power of two
    uint32_t largestMinus1;
    uint32_t topLevelBlocks;  // at least 1
    uint8_t smallestShift;    // HighestSetBit32(smallestMinus1)
    uint8_t largestShift;
    uint8_t topLevel;  // level 0 holds the smallest blocks
};

// Index of the highest set bit; 0 for 0.
uint32_t HighestSetBit32(uint32_t x);

BuddyBlockAllocator* BuddyBlockAllocator_Init(BuddyBlockAllocator* allocator, MemoryLabel label,
                                              uint32_t smallestSize, uint32_t largestSize,
                                              uint32_t topLevelBlocks);
// Allocates the level records (count, then the records) under the label.
BuddyLevel* BuddyBlockAllocator_CreateLevels(uint64_t count, MemoryLabel label);
bool BuddyBlockAllocator_Claim(BuddyBlockAllocator* allocator, uint8_t level, uint32_t* outBlock);
// A level above the top or a block outside the level is ignored.
void BuddyBlockAllocator_Release(BuddyBlockAllocator* allocator, uint32_t block, uint8_t level);
void BuddyBlockAllocator_Destroy(BuddyBlockAllocator* allocator);

// Number of blocks a level's bit vector covers.
uint64_t BuddyBlockAllocator_LevelBlocks(const BuddyBlockAllocator* allocator, uint8_t level);

}  // namespace orrery
