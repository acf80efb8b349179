/*
 * Puts one 32-bit hash, Murmur3_32, behind two entry points that differ just in argument order, so
 * the same seed and bytes give the same result through either. Whole 4-byte words are mixed first,
 * then up to three tail bytes, then the length.
 */
#include "services/hashing/seeded_hash.h"

#include <cstring>

namespace orrery {
namespace {

uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

uint32_t Murmur3_32(const void* data, size_t length, uint32_t seed) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    constexpr uint32_t c1 = 0xCC9E2D51u;
    constexpr uint32_t c2 = 0x1B873593u;
    uint32_t h = seed;
    const size_t blocks = length / 4;
    for (size_t i = 0; i < blocks; ++i) {
        uint32_t k;
        std::memcpy(&k, bytes + i * 4, 4);
        k *= c1;
        k = Rotl32(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl32(h, 13);
        h = h * 5u + 0xE6546B64u;
    }
    const uint8_t* tail = bytes + blocks * 4;
    uint32_t k = 0;
    // The higher tail bytes must join k before the mixing in case 1: "abc" gives k = 0x636261.
    // Without a tail, h is left as it is.
    switch (length & 3) {
        case 3:
            k ^= static_cast<uint32_t>(tail[2]) << 16;
            [[fallthrough]];
        case 2:
            k ^= static_cast<uint32_t>(tail[1]) << 8;
            [[fallthrough]];
        case 1:
            k ^= tail[0];
            k *= c1;
            k = Rotl32(k, 15);
            k *= c2;
            h ^= k;
    }
    h ^= static_cast<uint32_t>(length);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

}  // namespace

uint32_t SeededKeyHash(uint32_t seed, const void* key, size_t length) {
    return Murmur3_32(key, length, seed);
}

// Length and seed are neighbouring integers here, so swapped arguments would still compile.
uint32_t SeededBytesHash(const void* data, size_t length, uint32_t seed) {
    return Murmur3_32(data, length, seed);
}

}  // namespace orrery
