/*
 * Pins both key formulas: ContentHash64 against its two seeded runs put together by hand, and
 * Hash128_Update against a known value, then for its response to order and length. The seeds are
 * written out as literals, so a changed header constant fails here.
 */
#include "services/hashing/content_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/hashing/seeded_hash.h"

namespace orrery {
namespace {

TEST(ContentHash64, TwoSeededHashesWithTheSecondInTheHighWord) {
    uint8_t block[108] = {};
    const uint32_t low = SeededBytesHash(block, sizeof block, 0x8F37154Bu);
    const uint32_t high = SeededBytesHash(block, sizeof block, low ^ 0x9E3779B9u);
    EXPECT_EQ(ContentHash64(block, sizeof block), (uint64_t{high} << 32) | low);
    const uint64_t zero = ContentHash64(block, sizeof block);
    block[66] = 1;  // a padding byte is content too
    EXPECT_NE(ContentHash64(block, sizeof block), zero);
    // Byte 67 is zero, so both ranges hold the same non-zero data: 68 bytes are 17 whole words, 67
    // are 16 words and a 3-byte tail.
    EXPECT_NE(ContentHash64(block, 68), ContentHash64(block, 67)) << "the length is part of the key";
}

TEST(Hash128Update, PublishedVectorAndChaining) {
    // MurmurHash3 x64_128 with seed 0, as published with the reference code.
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    uint64_t w0 = 0, w1 = 0;
    Hash128_Update(fox.data(), fox.size(), &w0, &w1);
    EXPECT_EQ(w0, 0xe34bbc7bbc071b6cull);
    EXPECT_EQ(w1, 0x7a433ca9c49a9347ull);

    uint64_t e0 = 0, e1 = 0;
    // Length 0 reads no block and no tail, so the null pointer is not dereferenced, and zero words
    // stay zero through the final mixing.
    Hash128_Update(nullptr, 0, &e0, &e1);
    EXPECT_EQ(e0, 0u);
    EXPECT_EQ(e1, 0u);

    // Folding fields one after another depends on their order and on each tail length.
    uint64_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    const int32_t pass = 1, subpass = 2;
    Hash128_Update(&pass, 4, &a0, &a1);
    Hash128_Update(&subpass, 4, &a0, &a1);
    Hash128_Update(&subpass, 4, &b0, &b1);
    Hash128_Update(&pass, 4, &b0, &b1);
    EXPECT_TRUE(a0 != b0 || a1 != b1);
    // The lengths cross the tail's 8-byte split and the block edge: n = 15 compares a 15-byte tail
    // with one full block.
    for (size_t n = 0; n <= 17; ++n) {
        uint64_t c0 = 0, c1 = 0, d0 = 0, d1 = 0;
        Hash128_Update(fox.data(), n, &c0, &c1);
        Hash128_Update(fox.data(), n + 1, &d0, &d1);
        EXPECT_TRUE(c0 != d0 || c1 != d1) << n;
    }
}

}  // namespace
}  // namespace orrery
