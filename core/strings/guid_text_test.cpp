/*
 * Formats two identifiers into a string that already holds text, so leftover characters would
 * show.
 */
#include "core/strings/guid_text.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(GuidText, EachByteIsTwoDigitsInByteOrder) {
    const uint8_t guid[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                              0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    ShortString text;
    ShortString_Assign(text, "replaced", 8);
    Guid_ToHex32(guid, &text);
    EXPECT_STREQ(ShortString_CStr(text), "00112233445566778899aabbccddeeff");
    // Zero bytes must still give two digits each; dropping leading zeros would shorten the text.
    const uint8_t zero[16] = {};
    Guid_ToHex32(zero, &text);
    EXPECT_STREQ(ShortString_CStr(text), "00000000000000000000000000000000");
    ShortString_Destroy(text);
}

}  // namespace
}  // namespace orrery
