/*
 * Runs both entry points over the same table of known hashes, so an argument mixed up in either
 * wrapper shows as a mismatch.
 */
#include "services/hashing/seeded_hash.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orrery {
namespace {

// Published MurmurHash3 x86_32 vectors.
TEST(SeededHash, MatchesMurmur3Vectors) {
    struct Case {
        const char* text;
        // Given apart from the text because a row may hold zero bytes, where strlen would stop.
        size_t length;
        uint32_t seed;
        uint32_t hash;
    };
    // The lengths include a tail alone (3), one whole word (4) and words with a tail: 13 is three
    // words and one byte.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"", 0, 1, 0x514E28B7u},
        {"", 0, 0xFFFFFFFFu, 0x81F16F39u},
        {"\0\0\0\0", 4, 0, 0x2362F9DEu},
        {"aaaa", 4, 0x9747B28Cu, 0x5A97808Au},
        {"abc", 3, 0, 0xB3DD93FAu},
        {"Hello, world!", 13, 0x9747B28Cu, 0x24884CBAu},
        {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28Cu, 0x2FA826CDu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeededBytesHash(c.text, c.length, c.seed), c.hash) << c.text;
        EXPECT_EQ(SeededKeyHash(c.seed, c.text, c.length), c.hash) << c.text;
    }
}

}  // namespace
}  // namespace orrery
