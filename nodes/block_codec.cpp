/*
 * Packs bytes into a block of sequences and unpacks them again. A sequence is a token with two
 * 4-bit lengths, a run of literal bytes, and a two-byte distance back to earlier output from which
 * a match is copied; the last sequence has literals only. The compressor makes one greedy pass,
 * using a hash table of recent positions to find matches. It returns 0 on failure, while the
 * decompressor returns -1, since 0 is a valid size for its output.
 */
#include "nodes/block_codec.h"

#include <cstring>

namespace orrery {
namespace {

constexpr int32_t kMinMatch = 4;
// The format keeps the last bytes as literals and starts no match this
// close to the end, so a decoder may copy in whole words.
constexpr int32_t kLastLiterals = 5;
constexpr int32_t kMatchLimit = 12;
constexpr int32_t kHashBits = 12;
constexpr int32_t kMaxOffset = 65535;

// Copies because the address may be unaligned. The value depends on the machine's byte order,
// which does not matter for comparing and hashing.
uint32_t Read32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Keeps the top 12 bits of the product, so the slot is 0 to 4095 and fits the table.
uint32_t Hash(uint32_t sequence) { return (sequence * 2654435761u) >> (32 - kHashBits); }

// Writes a length's extension bytes after its 15 in the token.
bool PutLength(uint8_t*& out, const uint8_t* end, int32_t length) {
    for (; length >= 255; length -= 255) {
        if (out >= end) return false;
        *out++ = 255;
    }
    // Written even when it is 0, because the reader stops at the first byte below 255: a remainder
    // of 300 gives 255, 45 and one of 255 gives 255, 0.
    if (out >= end) return false;
    *out++ = static_cast<uint8_t>(length);
    return true;
}

// Twenty literals and a match of 10 give the token 0xF6: 15 in the high half with an extension
// byte of 5, and 10 - 4 = 6 in the low half. An offset of 0 marks the last sequence. Returns false
// when the destination is full.
bool PutSequence(uint8_t*& out, const uint8_t* end, const uint8_t* literals, int32_t literalCount,
                 int32_t offset, int32_t matchLength) {
    if (out >= end) return false;
    uint8_t* token = out++;
    const int32_t matchCode = matchLength - kMinMatch;
    *token = static_cast<uint8_t>((literalCount >= 15 ? 15 : literalCount) << 4);
    if (literalCount >= 15 && !PutLength(out, end, literalCount - 15)) return false;
    if (end - out < literalCount) return false;
    if (literalCount > 0) std::memcpy(out, literals, static_cast<size_t>(literalCount));
    out += literalCount;
    if (offset == 0) return true;  // the last sequence
    if (end - out < 2) return false;
    *out++ = static_cast<uint8_t>(offset & 0xFF);
    *out++ = static_cast<uint8_t>(offset >> 8);
    *token |= static_cast<uint8_t>(matchCode >= 15 ? 15 : matchCode);
    return matchCode < 15 || PutLength(out, end, matchCode - 15);
}

// Reads a length's extension bytes; false when the source ends first.
bool GetLength(const uint8_t*& in, const uint8_t* end, int64_t& length) {
    uint8_t byte;
    do {
        if (in >= end) return false;
        byte = *in++;
        length += byte;
        // Ends a long run of 255s while the sum is still far from overflowing.
        if (length > INT32_MAX) return false;
    } while (byte == 255);
    return true;
}

}  // namespace

// Room for input that does not shrink: literals cost about one extra byte per 255, so 1000 bytes
// get 1000 + 3 + 16 = 1019.
int32_t BlockCompress_Bound(int32_t size) { return size < 0 ? 0 : size + size / 255 + 16; }

int64_t BlockDecompress_MaxOutput(int64_t sourceSize) {
    // At best one token and one offset give a match of 19 bytes plus 255 for
    // every extension byte after them.
    return sourceSize < 0 ? 0 : sourceSize * 255;
}

// Twenty equal bytes become 10: one literal with a match of 14 at offset 1 (4 bytes), then a token
// and the last 5 literals (6 bytes). An empty input still gives one byte, a zero token.
int32_t BlockCompress(const void* source, void* destination, int32_t size, int32_t capacity) {
    if (size < 0 || capacity < 0 || (size > 0 && source == nullptr) || destination == nullptr) return 0;
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(destination);
    const uint8_t* outEnd = out + capacity;
    int32_t table[1 << kHashBits];
    for (int32_t& entry : table) entry = -1;
    int32_t anchor = 0;
    int32_t position = 0;
    const int32_t matchEnd = size - kLastLiterals;
    while (size >= kMatchLimit + 1 && position < size - kMatchLimit) {
        const uint32_t sequence = Read32(in + position);
        const uint32_t slot = Hash(sequence);
        const int32_t candidate = table[slot];
        table[slot] = position;
        // Different sequences can share a slot, so the bytes themselves are compared; the test for
        // -1 must come before that read.
        if (candidate < 0 || position - candidate > kMaxOffset || Read32(in + candidate) != sequence) {
            ++position;
            continue;
        }
        int32_t length = kMinMatch;
        while (position + length < matchEnd && in[candidate + length] == in[position + length]) ++length;
        if (!PutSequence(out, outEnd, in + anchor, position - anchor, position - candidate, length)) return 0;
        position += length;
        // Positions inside the match are not entered in the table, which costs some matches but
        // saves time.
        anchor = position;
    }
    if (!PutSequence(out, outEnd, in + anchor, size - anchor, 0, 0)) return 0;
    return static_cast<int32_t>(out - static_cast<uint8_t*>(destination));
}

int32_t BlockDecompress(const void* source, void* destination, int32_t sourceSize, int32_t capacity) {
    if (sourceSize <= 0 || capacity < 0 || source == nullptr || (capacity > 0 && destination == nullptr)) return -1;
    const auto* in = static_cast<const uint8_t*>(source);
    const uint8_t* inEnd = in + sourceSize;
    auto* out = static_cast<uint8_t*>(destination);
    int64_t produced = 0;
    for (;;) {
        // There is a byte to read here: sourceSize is above 0 at first, and later rounds pass the
        // check at the end of the loop.
        const uint8_t token = *in++;
        int64_t literals = token >> 4;
        if (literals == 15 && !GetLength(in, inEnd, literals)) return -1;
        // Compared with what is left on both sides before anything is copied, so a false length
        // cannot read or write past either buffer.
        if (literals > inEnd - in || literals > capacity - produced) return -1;
        if (literals > 0) std::memcpy(out + produced, in, static_cast<size_t>(literals));
        in += literals;
        produced += literals;
        if (in == inEnd) return static_cast<int32_t>(produced);  // the last sequence has no match
        if (inEnd - in < 2) return -1;
        const int64_t offset = in[0] | (in[1] << 8);
        in += 2;
        // A distance greater than what has been produced would point before the start of the
        // output.
        if (offset == 0 || offset > produced) return -1;
        int64_t length = token & 15;
        if (length == 15 && !GetLength(in, inEnd, length)) return -1;
        length += kMinMatch;
        if (length > capacity - produced) return -1;
        // Byte by byte: a match may overlap the bytes it produces.
        for (int64_t i = 0; i < length; ++i) out[produced + i] = out[produced - offset + i];
        produced += length;
        if (in >= inEnd) return -1;  // a block ends with literals
    }
}

}  // namespace orrery
