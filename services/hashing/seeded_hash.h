// Seeded 32-bit byte hashes (MurmurHash3 x86_32 under the given seed).
//
//   uint32_t a = SeededKeyHash(0xA58D7D04u, &key, 8);       // 8-byte keys
//   uint32_t b = SeededBytesHash(text, length, 0x8F37154Bu); // names
//
// Each map uses one of them with one seed throughout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

uint32_t SeededKeyHash(uint32_t seed, const void* key, size_t length);
uint32_t SeededBytesHash(const void* data, size_t length, uint32_t seed);

// The byte-range hash as the catalog names it (it always passes 0x8F37154B).
inline uint32_t HashBytesSeeded(const void* data, size_t length, uint32_t seed) {
    return SeededBytesHash(data, length, seed);
}

}  // namespace orrery
