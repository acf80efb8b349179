/*
 * Manages a bit set's word storage: zeroed construction, resizing into a new buffer and release.
 * The bit count, word count and pointer change together, with a null pointer standing for zero
 * words. The label outlives a free, so an emptied set can grow again.
 */
#include "objects/containers/bit_set.h"

#include <cstring>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

uint64_t WordsFor(uint64_t bits) { return (bits + 31) / 32; }

uint32_t* AllocateWords(uint64_t words, uint16_t label, int line) {
    return static_cast<uint32_t*>(MemoryLabel_Allocate(MemoryLabel_ArrayBytes(static_cast<size_t>(words), 4),
                                                       4, label, __FILE__, line));
}

// A count of 40 keeps the low 8 bits of word 1. A multiple of 32 must be skipped, because its mask
// would come out as 0 and wipe a full word.
void ClearTail(BitSet* set) {
    if (set->wordCount != 0 && set->bitCount % 32 != 0)
        set->words[set->wordCount - 1] &= (1u << (set->bitCount % 32)) - 1;
}

}  // namespace

void BitSet_Construct(BitSet* set, uint64_t bitCount, uint16_t label) {
    set->label = label;
    set->bitCount = bitCount;
    set->wordCount = WordsFor(bitCount);
    set->words = nullptr;
    if (set->wordCount != 0) {
        set->words = AllocateWords(set->wordCount, label, 70);
        std::memset(set->words, 0, set->wordCount * 4);
    }
}

void BitSet_Resize(BitSet* set, uint64_t bitCount, bool fill) {
    if (bitCount == set->bitCount) return;
    if (bitCount == 0) {
        BitSet_Free(set);
        return;
    }
    const uint64_t newWords = WordsFor(bitCount);
    uint32_t* words = AllocateWords(newWords, set->label, 409);
    if (bitCount > set->bitCount) {
        if (set->wordCount != 0) std::memcpy(words, set->words, set->wordCount * 4);
        // Growing 40 bits to 100 with fill sets words 2 and 3 here, the loop sets bits 40 to 63,
        // and ClearTail then cuts word 3 to its low 4 bits. Growth within one word writes nothing
        // here.
        std::memset(words + set->wordCount, fill ? 0xFF : 0, (newWords - set->wordCount) * 4);
        // The old last word's bits above the old count.
        for (uint64_t bit = set->bitCount; bit < set->wordCount * 32 && bit < bitCount; ++bit) {
            if (fill)
                words[bit / 32] |= 1u << (bit % 32);
            else
                words[bit / 32] &= ~(1u << (bit % 32));
        }
    } else {
        std::memcpy(words, set->words, newWords * 4);
    }
    if (set->words != nullptr) MemoryLabel_Release(set->words, set->label, __FILE__, 416);
    set->words = words;
    set->bitCount = bitCount;
    set->wordCount = newWords;
    ClearTail(set);
}

void BitSet_Free(BitSet* set) {
    // Needs the label the words were allocated under.
    if (set->words != nullptr) MemoryLabel_Release(set->words, set->label, __FILE__, 442);
    set->words = nullptr;
    set->bitCount = 0;
    set->wordCount = 0;
}

}  // namespace orrery
