/*
 * Computes the standard reflected CRC-32 a byte at a time from a table built at compile time.
 */
#include "core/crc32.h"

#include <array>

namespace orrery {
namespace {

constexpr std::array<uint32_t, 256> BuildTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Eight shifts give the effect of one whole byte, so the hash loop needs a single lookup
        // per byte.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constinit const std::array<uint32_t, 256> kCrc32Table = BuildTable();

}  // namespace

uint32_t Crc32_Hash(const void* data, size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = kCrc32Table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    // Empty input gives 0: the all-ones start value is just inverted.
    return ~crc;
}

}  // namespace orrery
