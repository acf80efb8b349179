/*
 * Splits and rejoins free blocks through per-level bit words. Init sets bits only at the top
 * level; a claim that finds none at its own level recurses upward and splits on the way back, and
 * a release climbs level by level while the buddy is free. The exchange on a word decides who owns
 * a block; counts and hints are updated after it and only steer searches.
 */
#include "core/memory/buddy_block_allocator.h"

#include <cassert>
#include <new>

namespace orrery {
namespace {

inline uint32_t RoundDownPowerOfTwo(uint32_t x) { return x == 0 ? 0 : 1u << HighestSetBit32(x); }

// (s < 2 ? 0 : s - 1) after rounding s down to a power of two.
inline uint32_t SizeMinus1(uint32_t s) { return s < 2 ? 0 : RoundDownPowerOfTwo(s) - 1; }

// Gives 1 for 0. The caller's product of at most 2^31 and a 32-bit count stays below 2^63, so p
// reaches x before its bit could be shifted out.
inline uint64_t RoundUpPowerOfTwo(uint64_t x) {
    uint64_t p = 1;
    while (p < x) p <<= 1;
    return p;
}

// The words are plain integers, so shared access goes through this atomic view; only Init writes
// them directly.
inline std::atomic_ref<uint64_t> Word(BuddyLevel& level, uint64_t index) {
    return std::atomic_ref<uint64_t>(level.words[index]);
}

// Marks a block free: one atomic bit-add, count + 1, hint to its word.
void MarkFree(BuddyLevel& level, uint32_t block) {
    Word(level, block / 64).fetch_or(uint64_t{1} << (block % 64), std::memory_order_acq_rel);
    // The bit is already visible, so a claimer may lower the count first; it can read -1 briefly,
    // which Claim's non-zero test accepts.
    level.freeCount.fetch_add(1, std::memory_order_acq_rel);
    level.hint.store(block / 64, std::memory_order_relaxed);
}

// Clears the lowest set bit of word w; false when the word is empty.
bool ClaimInWord(BuddyLevel& level, uint64_t w, uint32_t* outBlock) {
    std::atomic_ref<uint64_t> word = Word(level, w);
    uint64_t value = word.load(std::memory_order_acquire);
    while (value != 0) {
        const uint32_t bit = static_cast<uint32_t>(__builtin_ctzll(value));
        // A failed exchange reloads value, so the next pass picks from the bits set now. Bit 2 of
        // word 1 yields block 66.
        if (word.compare_exchange_weak(value, value & ~(uint64_t{1} << bit), std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
            level.freeCount.fetch_sub(1, std::memory_order_acq_rel);
            *outBlock = bit + static_cast<uint32_t>(64 * w);
            return true;
        }
    }
    return false;
}

}  // namespace

// Binary search that keeps the upper half of the remaining bits whenever it is non-zero: 0x1FFFF
// shifts to 1 and gives 16.
uint32_t HighestSetBit32(uint32_t x) {
    uint32_t index = 0;
    if ((x >> 16) != 0) {
        x >>= 16;
        index += 16;
    }
    if ((x >> 8) != 0) {
        x >>= 8;
        index += 8;
    }
    if ((x >> 4) != 0) {
        x >>= 4;
        index += 4;
    }
    if ((x >> 2) != 0) {
        x >>= 2;
        index += 2;
    }
    if ((x >> 1) != 0) {
        index += 1;
    }
    return index;
}

// The returned pointer lies 8 bytes into the allocation, past the count, so it must be moved back
// one word before release.
BuddyLevel* BuddyBlockAllocator_CreateLevels(uint64_t count, MemoryLabel label) {
    static_assert(alignof(BuddyLevel) <= sizeof(uint64_t));
    void* memory = MemoryLabel_Allocate(sizeof(uint64_t) + count * sizeof(BuddyLevel), alignof(uint64_t),
                                        label, __FILE__, __LINE__);
    auto* header = static_cast<uint64_t*>(memory);
    header[0] = count;
    auto* levels = reinterpret_cast<BuddyLevel*>(header + 1);
    for (uint64_t i = 0; i < count; ++i) {
        BuddyLevel* level = new (&levels[i]) BuddyLevel{};
        LabeledArray_Init(level->words, kMemoryLabelBuddyWords);
    }
    return levels;
}

// The top count is rounded up to a power of two and doubles per level down: 3 top blocks count as
// 4, and 8 levels lower as 1024.
uint64_t BuddyBlockAllocator_LevelBlocks(const BuddyBlockAllocator* a, uint8_t level) {
    const uint64_t largest = uint64_t{a->largestMinus1} + 1;
    const uint64_t span = RoundUpPowerOfTwo(largest * a->topLevelBlocks);
    return (span / largest) << (a->topLevel - level);
}

BuddyBlockAllocator* BuddyBlockAllocator_Init(BuddyBlockAllocator* a, MemoryLabel label,
                                              uint32_t smallestSize, uint32_t largestSize,
                                              uint32_t topLevelBlocks) {
    a->label = label;
    a->smallestMinus1 = SizeMinus1(smallestSize);
    const uint32_t smallest = a->smallestMinus1 + 1;
    // Keeps largest from falling below smallest, so the shift difference that gives topLevel
    // cannot be negative.
    a->largestMinus1 = SizeMinus1(largestSize > smallest ? largestSize : smallest);
    a->topLevelBlocks = topLevelBlocks > 0 ? topLevelBlocks : 1;
    a->smallestShift = static_cast<uint8_t>(HighestSetBit32(a->smallestMinus1));
    a->largestShift = static_cast<uint8_t>(HighestSetBit32(a->largestMinus1));
    a->topLevel = static_cast<uint8_t>(a->largestShift - a->smallestShift);
    a->levels = BuddyBlockAllocator_CreateLevels(uint64_t{a->topLevel} + 1, label);
    for (uint32_t k = 0; k <= a->topLevel; ++k) {
        const uint64_t words = (BuddyBlockAllocator_LevelBlocks(a, static_cast<uint8_t>(k)) + 63) / 64;
        uint64_t* data = LabeledArray_Resize(a->levels[k].words, words);
        for (uint64_t w = 0; w < words; ++w) data[w] = 0;
    }
    // Bits from topLevelBlocks upward stay clear, so claims never find the padding that rounding
    // added.
    for (uint32_t b = 0; b < a->topLevelBlocks; ++b) MarkFree(a->levels[a->topLevel], b);
    return a;
}

bool BuddyBlockAllocator_Claim(BuddyBlockAllocator* a, uint8_t k, uint32_t* outBlock) {
    if (k > a->topLevel) return false;
    BuddyLevel& level = a->levels[k];
    if (level.freeCount.load(std::memory_order_acquire) != 0) {
        const uint64_t words = level.words.count;
        const uint64_t hint = level.hint.load(std::memory_order_relaxed);
        // A stale hint costs only time, because the full scan follows.
        if (hint < words && ClaimInWord(level, hint, outBlock)) return true;
        for (uint64_t w = 0; w < words; ++w) {
            if (ClaimInWord(level, w, outBlock)) return true;
        }
    }
    // Split a block of the level above; its right half is published only after
    // the left half is ours.
    uint32_t parent = 0;
    if (!BuddyBlockAllocator_Claim(a, static_cast<uint8_t>(k + 1), &parent)) return false;
    // Must precede returning the left half: MarkFree does not merge, so a left half released
    // earlier would leave both bits set instead of rejoining the parent.
    MarkFree(level, 2 * parent + 1);
    *outBlock = 2 * parent;
    return true;
}

void BuddyBlockAllocator_Release(BuddyBlockAllocator* a, uint32_t block, uint8_t k) {
    // The level is tested first because LevelBlocks shifts by topLevel - level, which must not be
    // negative.
    if (k > a->topLevel || block >= BuddyBlockAllocator_LevelBlocks(a, k)) {
        assert(!"BuddyBlockAllocator_Release: level or block out of range");
        return;
    }
    while (k != a->topLevel) {
        BuddyLevel& level = a->levels[k];
        std::atomic_ref<uint64_t> word = Word(level, block / 64);
        const uint64_t own = uint64_t{1} << (block % 64);
        // A pair differs only in bit 0 of the index, so both bits share a word and one exchange
        // settles them.
        const uint64_t buddy = uint64_t{1} << ((block ^ 1) % 64);
        uint64_t value = word.load(std::memory_order_acquire);
        bool merged = false;
        for (;;) {
            // Recomputed on each retry, since the buddy may have changed. A merge clears the
            // buddy's bit and never sets the block's own, so neither half can be claimed
            // separately.
            merged = (value & buddy) != 0;
            const uint64_t next = merged ? (value & ~buddy) : (value | own);
            if (word.compare_exchange_weak(value, next, std::memory_order_acq_rel, std::memory_order_acquire))
                break;
        }
        level.freeCount.fetch_add(merged ? -1 : 1, std::memory_order_acq_rel);
        if (!merged) return;
        level.hint.store(block / 64, std::memory_order_relaxed);
        block /= 2;
        ++k;
    }
    MarkFree(a->levels[a->topLevel], block);
}

// Nulling levels makes a repeated call, or one on a zeroed allocator, do nothing.
void BuddyBlockAllocator_Destroy(BuddyBlockAllocator* a) {
    if (a->levels == nullptr) return;
    for (uint32_t k = 0; k <= a->topLevel; ++k) LabeledArray_FreeAndReset(a->levels[k].words);
    MemoryLabel_Release(reinterpret_cast<uint64_t*>(a->levels) - 1, a->label, __FILE__, __LINE__);
    a->levels = nullptr;
}

}  // namespace orrery
