#include "core/hashing/crc32.h"

#include <array>
#include <cstring>

namespace orrery {
namespace {

// Table k advances the CRC of a byte followed by k zero bytes, so eight bytes
// are folded in with eight independent look-ups (slicing by 8).
constexpr std::array<std::array<uint32_t, 256>, 8> BuildTables() {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k) {
            const uint32_t previous = tables[static_cast<size_t>(k - 1)][i];
            tables[static_cast<size_t>(k)][i] = (previous >> 8) ^ tables[0][previous & 0xFFu];
        }
    return tables;
}

constinit const std::array<std::array<uint32_t, 256>, 8> kCrc32Tables = BuildTables();

}  // namespace

uint32_t Crc32_Hash(const void* data, size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    const auto& t = kCrc32Tables;
    uint32_t crc = 0xFFFFFFFFu;
    for (; length >= 8; length -= 8, bytes += 8) {
        uint32_t low, high;
        std::memcpy(&low, bytes, 4);  // little-endian words
        std::memcpy(&high, bytes + 4, 4);
        low ^= crc;
        crc = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
              t[3][high & 0xFFu] ^ t[2][(high >> 8) & 0xFFu] ^ t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
    }
    for (; length > 0; --length, ++bytes) crc = t[0][(crc ^ *bytes) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

}  // namespace orrery
