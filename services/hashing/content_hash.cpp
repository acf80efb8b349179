/*
 * Computes two kinds of key from raw bytes: a 64-bit one from two runs of SeededBytesHash, and a
 * 128-bit one that mixes 16-byte blocks, a tail and the length into the caller's two state words.
 * Hash128_Update runs its final mixing in each call, so the words it leaves are both a finished
 * result and the start for the next field.
 */
#include "services/hashing/content_hash.h"

#include <cstring>

#include "services/hashing/seeded_hash.h"

namespace orrery {

uint64_t ContentHash64(const void* data, size_t length) {
    const uint32_t low = SeededBytesHash(data, length, kContentHashSeed);
    const uint32_t high = SeededBytesHash(data, length, low ^ kContentHashSecondSalt);
    return (uint64_t{high} << 32) | low;
}

namespace {

inline uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline uint64_t Fmix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

constexpr uint64_t kC1 = 0x87c37b91114253d5ull;
constexpr uint64_t kC2 = 0x4cf5ad432745937full;

}  // namespace

void Hash128_Update(const void* data, size_t length, uint64_t* word0, uint64_t* word1) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t blocks = length / 16;
    uint64_t h1 = *word0;
    uint64_t h2 = *word1;
    for (size_t i = 0; i < blocks; ++i) {
        uint64_t k1, k2;
        // memcpy lets the data have any alignment; the words are taken in the machine's own byte
        // order.
        std::memcpy(&k1, bytes + i * 16, 8);
        std::memcpy(&k2, bytes + i * 16 + 8, 8);
        k1 *= kC1;
        k1 = Rotl(k1, 31);
        k1 *= kC2;
        h1 ^= k1;
        h1 = Rotl(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;
        k2 *= kC2;
        k2 = Rotl(k2, 33);
        k2 *= kC1;
        h2 ^= k2;
        h2 = Rotl(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }
    const uint8_t* tail = bytes + blocks * 16;
    uint64_t k1 = 0, k2 = 0;
    const size_t rest = length & 15;
    // Tail bytes from the ninth on go to k2, the first eight to k1. Length 43 leaves 11 after two
    // blocks: tail[10], tail[9] and tail[8] land at shifts 16, 8 and 0.
    for (size_t i = rest; i > 8; --i) k2 ^= uint64_t{tail[i - 1]} << ((i - 9) * 8);
    for (size_t i = rest < 8 ? rest : 8; i > 0; --i) k1 ^= uint64_t{tail[i - 1]} << ((i - 1) * 8);
    if (rest > 8) {
        k2 *= kC2;
        k2 = Rotl(k2, 33);
        k2 *= kC1;
        h2 ^= k2;
    }
    if (rest > 0) {
        k1 *= kC1;
        k1 = Rotl(k1, 31);
        k1 *= kC2;
        h1 ^= k1;
    }
    // This is the length of this call alone, so one call over 8 bytes does not stand in for two
    // calls over 4 bytes each.
    h1 ^= length;
    h2 ^= length;
    h1 += h2;
    h2 += h1;
    h1 = Fmix(h1);
    h2 = Fmix(h2);
    h1 += h2;
    h2 += h1;
    *word0 = h1;
    *word1 = h2;
}

}  // namespace orrery
