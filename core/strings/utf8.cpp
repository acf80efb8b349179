/*
 * Converts between code points and UTF-8 bytes with shifts and masks alone, keeping no state
 * between calls. The decoder takes the sequence length from the lead byte, makes sure that many
 * bytes are there, then joins their low bits. The encoder picks the length from the size of the
 * value and returns the new write position.
 */
#include "core/strings/utf8.h"

namespace orrery {

// The lead byte is read before end is looked at, so the cursor must stand before end. On a
// terminator the result is 0 and the cursor moves past it.
uint32_t Utf8DecodeCodePoint(const char** cursor, const char* end) {
    const auto* p = reinterpret_cast<const unsigned char*>(*cursor);
    const uint32_t lead = p[0];
    int trailing;
    uint32_t value;
    if (lead < 0x80) {
        *cursor += 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        trailing = 1;
        value = lead & 31;
    } else if ((lead & 0xF0) == 0xE0) {
        trailing = 2;
        value = lead & 15;
    } else if ((lead & 0xF8) == 0xF0) {
        trailing = 3;
        value = lead & 7;
    } else {
        *cursor += 1;  // continuation byte or 248 and above
        return lead;
    }
    // The announced bytes must lie before the end (or before the terminator).
    for (int i = 1; i <= trailing; ++i) {
        const bool pastEnd = end ? reinterpret_cast<const char*>(p + i) >= end : p[i] == 0;
        if (pastEnd) {
            *cursor += 1;
            return lead;
        }
    }
    // Each step makes room for six more bits: E2 82 AC starts as 2, becomes 130, then 8364
    // (0x20AC).
    for (int i = 1; i <= trailing; ++i) value = value << 6 | (p[i] & 63u);
    *cursor += 1 + trailing;
    return value;
}

char* Utf8EncodeCodePoint(uint32_t codePoint, char* output) {
    auto* out = reinterpret_cast<unsigned char*>(output);
    if (codePoint < 0x80) {
        *out++ = static_cast<unsigned char>(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | codePoint >> 6);
        *out++ = static_cast<unsigned char>(0x80 | (codePoint & 63));
    } else if (codePoint < 0x10000) {
        *out++ = static_cast<unsigned char>(0xE0 | codePoint >> 12);
        *out++ = static_cast<unsigned char>(0x80 | (codePoint >> 6 & 63));
        *out++ = static_cast<unsigned char>(0x80 | (codePoint & 63));
    } else {
        *out++ = static_cast<unsigned char>(0xF0 | codePoint >> 18);
        *out++ = static_cast<unsigned char>(0x80 | (codePoint >> 12 & 63));
        *out++ = static_cast<unsigned char>(0x80 | (codePoint >> 6 & 63));
        *out++ = static_cast<unsigned char>(0x80 | (codePoint & 63));
    }
    return reinterpret_cast<char*>(out);
}

}  // namespace orrery
