/*
 * Pins the hash functions to fixed expected values, since a changed result would move keys to
 * other buckets. The cases favour the edges: the empty string, sign-dependent shifts, the modulus
 * and 32-bit wrapping.
 */
#include "core/hashing/hash_functions.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

// Values computed from the published definitions by an independent
// implementation, not by this code.
TEST(HashFunctions, Fnv1a32MatchesPublishedVectors) {
    struct Case {
        const char* text;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0x811C9DC5u}, {"a", 0xE40C292Cu}, {"abc", 0x1A47E90Bu}, {"foobar", 0xBF9CF968u}};
    for (const Case& c : cases) EXPECT_EQ(Fnv1a32_HashCString(c.text), c.hash) << c.text;
}

TEST(HashFunctions, Jenkins32UnsignedAndSignedForms) {
    struct Case {
        uint32_t key;
        uint32_t logical;     // right shifts fill with zeros
        uint32_t arithmetic;  // right shifts copy the sign bit
    };
    // The forms agree while bit 31 is clear at both right shifts, as for keys 1 and 42. For key 0
    // only the last shift sees it set, so just the upper half flips: 0x6B4E against 0x94B1. Key
    // 0x80000000 already differs at the first shift.
    const Case cases[] = {{0u, 0x6B4ED927u, 0x94B1D927u},          {1u, 0xB48681B6u, 0xB48681B6u},
                          {42u, 0xC343BB70u, 0xC343BB70u},         {0xFFFFFFFFu, 0xFE64C182u, 0xFE64C182u},
                          {0x80000000u, 0x7E7B3C12u, 0xC68FA4E6u}, {0x10000u, 0x8F8DEFE4u, 0xE46C9BFAu},
                          {0xDEADBEEFu, 0x7FF0EADAu, 0x800FEADAu}};
    for (const Case& c : cases) {
        EXPECT_EQ(Jenkins32_Hash(c.key), c.logical) << c.key;
        EXPECT_EQ(Jenkins32_HashSigned(c.key), c.arithmetic) << c.key;
    }
}

TEST(HashFunctions, Fmix64AndItsReductionModulo2To32Minus1) {
    struct Case {
        uint64_t key;
        uint64_t fmix;
        uint32_t reduced;
    };
    // Modulo 2^32 - 1 the two halves simply add, with the carry folded back: 0xC980945B +
    // 0x89619D73 = 0x152E231CE, which gives 0x52E231CF.
    const Case cases[] = {
        {0x1ull, 0xB456BCFC34C2CB2Cull, 0xE9198828u},
        {0x1000ull, 0xC980945B89619D73ull, 0x52E231CFu},
        {0xDEADBEEFull, 0xD24BD59F862A1DACull, 0x5875F34Cu},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fmix64(c.key), c.fmix);
        EXPECT_EQ(PointerHash_Fmix64(c.key), c.reduced);
    }
    // A finaliser output of exactly 0xFFFFFFFF reduces to 0, not to itself.
    const uint64_t key = 0xD6D426660320A097ull;
    // Asserted first, because the next check shows the modulus only if the finaliser really yields
    // this value.
    ASSERT_EQ(Fmix64(key), 0xFFFFFFFFull);
    EXPECT_EQ(PointerHash_Fmix64(key), 0u);
}

TEST(HashFunctions, InstanceIdHashWrapsIn32Bits) {
    EXPECT_EQ(InstanceIdHash(1), 0x9E3779B1u);
    // The id -2 converts to 0xFFFFFFFE; the expected value is the 64-bit product cut to its low 32
    // bits.
    EXPECT_EQ(InstanceIdHash(-2), static_cast<uint32_t>(0xFFFFFFFEull * 0x9E3779B1ull));
    EXPECT_EQ(InstanceIdHash(0), 0u);
}

}  // namespace
}  // namespace orrery
