/*
 * Checks the text form of Hash128 in both directions, and that malformed input yields the zero
 * value.
 */
#include "core/hashing/hash128.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace orrery {
namespace {

std::string Text(const Hash128& hash) {
    ShortString text;
    ShortString_InitWithLabel(text, 1);
    Hash128_ToString(hash, &text);
    std::string result(ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
    return result;
}

Hash128 Parse(const char* text) {
    // Starts non-zero, so a zero result shows that the parser wrote it.
    Hash128 hash{{1, 1}};
    Hash128_Parse(&hash, ShortStringView{text, std::strlen(text)});
    return hash;
}

TEST(Hash128Text, BytesInMemoryOrderAndBack) {
    // On a little-endian machine the lowest byte of words[0], 0x00, comes first in the text and
    // the top byte of words[1], 0xFF, last.
    const Hash128 value{{0x0706050403020100ull, 0xFFEEDDCCBBAA9988ull}};
    EXPECT_EQ(Text(value), "00010203040506078899aabbccddeeff");
    EXPECT_EQ(Parse("00010203040506078899aabbccddeeff"), value);
    EXPECT_EQ(Parse("00010203040506078899AABBCCDDEEFF"), value);
    EXPECT_EQ(Text(Hash128{{0, 0}}), std::string(32, '0'));
}

TEST(Hash128Text, TextThatIsNotAHashParsesAsZero) {
    // The first three fail on length (0, 4 and 33); the last two have 32 characters and fail on a
    // digit.
    const char* kTexts[] = {"", "0001", "00010203040506078899aabbccddeeff0", "0001020304050607-899aabbccddeeff",
                            "g0010203040506078899aabbccddeeff"};
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Parse(text), (Hash128{{0, 0}}));
    }
    Hash128 hash{{1, 1}};
    // The length is right, so the null pointer alone must cause the rejection.
    Hash128_Parse(&hash, ShortStringView{nullptr, 32});
    EXPECT_EQ(hash, (Hash128{{0, 0}}));
}

}  // namespace
}  // namespace orrery
