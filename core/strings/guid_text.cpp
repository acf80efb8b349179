/*
 * Splits each byte into two digits, high half first (0x1f gives "1f"), and passes an explicit
 * length because the buffer has no terminator.
 */
#include "core/strings/guid_text.h"

namespace orrery {

void Guid_ToHex32(const uint8_t (&guid)[16], ShortString* out) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char text[kGuidTextLength];
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kDigits[guid[i] >> 4];
        text[2 * i + 1] = kDigits[guid[i] & 0xF];
    }
    ShortString_Assign(*out, text, kGuidTextLength);
}

}  // namespace orrery
