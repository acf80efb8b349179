/*
 * Folds bytes into two 64-bit lanes and converts the 16-byte result to and from hexadecimal text.
 * Both text directions copy the words as raw memory, so they agree on the byte order.
 */
#include "core/hashing/hash128.h"

#include <cstring>

#include "core/strings/guid_text.h"

namespace orrery {

void Hash128_Append(Hash128* hash, const void* data, size_t size) {
    // Two FNV-1a lanes with different offsets; a zeroed hash starts both.
    constexpr uint64_t kPrime = 0x100000001B3ull;
    constexpr uint64_t kOffsets[2] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull};
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int lane = 0; lane < 2; ++lane) {
        // The offset is XORed in here and out again on leaving, so the next append resumes where
        // this one stopped: appending "ab" then "c" equals appending "abc".
        uint64_t h = hash->words[lane] ^ kOffsets[lane];
        for (size_t i = 0; i < size; ++i) {
            // The sum is 64 bits wide, so in lane 1 a byte 0xFF becomes 0x100 instead of wrapping
            // to 0.
            h ^= bytes[i] + static_cast<uint64_t>(lane);
            h *= kPrime;
        }
        hash->words[lane] = h ^ kOffsets[lane];
    }
}

void Hash128_ToString(const Hash128& hash, ShortString* out) {
    uint8_t bytes[16];
    std::memcpy(bytes, hash.words, sizeof bytes);
    Guid_ToHex32(bytes, out);
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void Hash128_Parse(Hash128* out, ShortStringView text) {
    *out = Hash128{{0, 0}};
    if (text.length != kHash128TextLength || text.data == nullptr) return;
    uint8_t bytes[16];
    for (size_t i = 0; i < 16; ++i) {
        const int high = HexDigit(text.data[2 * i]);
        const int low = HexDigit(text.data[2 * i + 1]);
        if (high < 0 || low < 0) return;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    std::memcpy(out->words, bytes, sizeof bytes);
}

}  // namespace orrery
