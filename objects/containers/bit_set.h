// BitSet: a fixed count of bits in 32-bit words, under a memory label. Bits
// beyond the count in the last word are kept clear.
#pragma once

#include <cstdint>

namespace orrery {

struct BitSet {
    uint16_t label;
    uint32_t* words;
    uint64_t bitCount;
    uint64_t wordCount;  // (bitCount + 31) / 32
};

void BitSet_Construct(BitSet* set, uint64_t bitCount, uint16_t label);
// Keeps the existing bits, sets the new ones to `fill`; 0 frees the words.
void BitSet_Resize(BitSet* set, uint64_t bitCount, bool fill);
void BitSet_Free(BitSet* set);

inline bool BitSet_Test(const BitSet& set, uint64_t bit) {
    return bit < set.bitCount && ((set.words[bit / 32] >> (bit % 32)) & 1u) != 0;
}
inline void BitSet_Set(BitSet& set, uint64_t bit, bool value) {
    if (bit >= set.bitCount) return;
    if (value)
        set.words[bit / 32] |= 1u << (bit % 32);
    else
        set.words[bit / 32] &= ~(1u << (bit % 32));
}

}  // namespace orrery
