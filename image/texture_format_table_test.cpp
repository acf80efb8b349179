// The texture-format table: the lookup clamp, the two format classes and the
// convertibility rule on them, the code-range queries, and the consistency of
// all 152 entries with the rules other code relies on.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "image/texture_format_descriptor.h"
#include "image/texture_format_table.h"

namespace orrery {
namespace {

constexpr uint32_t kMinusOne = static_cast<uint32_t>(-1);

TEST(TextureFormatTable, OutOfRangeCodesAnswerAsCodeZero) {
    for (uint32_t code : {152u, 1000u, kMinusOne}) {
        EXPECT_EQ(std::memcmp(&TextureFormatTable_Entry(code), &TextureFormatTable[0],
                              sizeof(TextureFormatDescriptor)),
                  0);
        EXPECT_EQ(TextureFormat_IsKindA(code), TextureFormat_IsKindA(0));
        EXPECT_EQ(TextureFormat_IsKindB(code), TextureFormat_IsKindB(0));
        EXPECT_EQ(TextureFormat_DecodeBlockWidth(code), TextureFormat_DecodeBlockWidth(0));
        EXPECT_EQ(TextureFormat_MinBlockDimension(code), TextureFormat_MinBlockDimension(0));
        EXPECT_STREQ(TextureFormatName(code), TextureFormatName(0));
        EXPECT_EQ(TextureFormatDescriptorFor(code), TextureFormatDescriptorFor(0));
    }
}

TEST(TextureFormatTable, ConvertibilityFollowsTheClassesOfTheStorageCodes) {
    struct Case {
        uint32_t a, b;
        bool convertible;
    };
    const Case cases[] = {
        {5, 8, true},                     // two different kind-A formats
        {53, 8, true},                    // sRGB variant shares the kind-A storage of its linear format
        {13, 17, false},                  // two different kind-B formats
        {13, 13, true},                   // kind B with itself
        {13, 8, false},  {8, 13, false},  // kind B and kind A, either order
        {14, 14, false},                  // storage code in neither set: not even with itself
        {0, 0, false},   {96, 96, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextureFormat_AreConvertible(c.a, c.b), c.convertible) << c.a << " " << c.b;
}

TEST(TextureFormatTable, CodeRangeQueries) {
    struct Case {
        uint32_t code;
        int32_t decodeWidth, minDimension;
    };
    const Case cases[] = {{95, 1, 1},  {96, 4, 4},   {109, 4, 4},  {110, 1, 1}, {111, 1, 1}, {112, 1, 8},
                          {113, 1, 8}, {114, 1, 16}, {115, 1, 16}, {116, 1, 8}, {117, 1, 8}, {118, 4, 4},
                          {128, 4, 4}, {129, 1, 1},  {145, 1, 1},  {0, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(TextureFormat_DecodeBlockWidth(c.code), c.decodeWidth) << c.code;
        EXPECT_EQ(TextureFormat_MinBlockDimension(c.code), c.minDimension) << c.code;
    }
}

TEST(TextureFormatTable, NamesOwnOrShared) {
    const std::string fallback = TextureFormatName(0);
    for (uint32_t code = 1; code < kTextureFormatCount; ++code) {
        const bool own = code <= 34 || (code >= 41 && code <= 53) || (code >= 62 && code <= 82);
        EXPECT_EQ(fallback == TextureFormatName(code), !own) << code;
    }
    EXPECT_STREQ(TextureFormatName(8), "RGBA8");
}

bool IsBlockCoded(uint32_t code) { return (code >= 96 && code <= 140) || (code >= 145 && code <= 150); }

TEST(TextureFormatTable, EntriesAgreeWithTheRanges) {
    for (uint32_t code = 0; code < kTextureFormatCount; ++code) {
        const TextureFormatDescriptor& e = TextureFormatTable[code];
        SCOPED_TRACE(code);
        EXPECT_EQ((e.flags & kFormatFlagCompressed) != 0, IsBlockCoded(code));
        // A storage code is a layout of its own, so classes hold for every code sharing it.
        ASSERT_LT(e.storageFormat, kTextureFormatCount);
        EXPECT_EQ(TextureFormatTable[e.storageFormat].storageFormat, e.storageFormat);
        EXPECT_EQ(TextureFormatTable[e.storageFormat].blockBytes, e.blockBytes);
        EXPECT_LT(e.relatedFormatA, kTextureFormatCount);
        EXPECT_LT(e.relatedFormatB, kTextureFormatCount);
        // The sRGB and linear variants name each other.
        EXPECT_EQ(TextureFormatTable[e.relatedFormatA].relatedFormatB, e.relatedFormatB);
        const float* expected =
            code >= 21 && code <= 28 ? TextureFormatTable[21].defaultColor : kFormatSharedDefaultColor;
        EXPECT_EQ(std::memcmp(e.defaultColor, expected, sizeof(e.defaultColor)), 0);
        if (code >= 96 && code <= 130 && !(code >= 110 && code <= 117)) {
            EXPECT_EQ(e.blockWidth, 4);
            EXPECT_EQ(e.blockHeight, 4);
        }
    }
    EXPECT_NE(std::memcmp(TextureFormatTable[21].defaultColor, kFormatSharedDefaultColor, sizeof(float) * 4),
              0);
}

TEST(TextureFormatTable, PixelLayoutRecordsForTheListedStorageCodesOnly) {
    auto listed = [](uint32_t s) {
        return (s >= 5 && s <= 13) || s == 17 || (s >= 21 && s <= 29) || s == 33 || s == 37 || s == 41 ||
               s == 45 || s == 46 || (s >= 48 && s <= 52) || s == 58 || s == 59 || s == 66 || s == 67 ||
               s == 69 || (s >= 73 && s <= 75) || s == 84 || s == 88 || s == 89 || s == 141;
    };
    const PixelLayoutDescriptor* fallback = TextureFormatDescriptorFor(0);
    for (uint32_t code = 0; code < kTextureFormatCount; ++code) {
        SCOPED_TRACE(code);
        const PixelLayoutDescriptor* d = TextureFormatDescriptorFor(code);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d != fallback, listed(code));
        if (!listed(code)) continue;
        const TextureFormatDescriptor& e = TextureFormatTable[code];
        EXPECT_EQ(PixelLayout_PixelBytes(*d), e.blockBytes);
        // The mip filter's invariant: bytes follow from component count and width.
        const uint32_t components = uint32_t{e.colorComponentCount} + e.alphaComponentCount;
        if (PixelLayout_Has32BitComponents(*d)) {
            EXPECT_EQ(e.blockBytes, components * 4);
        }
        if (PixelLayout_Has16BitComponents(*d)) {
            EXPECT_EQ(e.blockBytes, components * 2);
        }
        EXPECT_FALSE(PixelLayout_Has32BitComponents(*d) && PixelLayout_Has16BitComponents(*d));
    }
    EXPECT_EQ(TextureFormatDescriptorFor(54), fallback);  // kind A, but no record of its own
    EXPECT_TRUE(TextureFormat_IsKindA(54));
    EXPECT_TRUE(PixelLayout_Has16BitComponents(*TextureFormatDescriptorFor(24)));
    EXPECT_TRUE(PixelLayout_Has32BitComponents(*TextureFormatDescriptorFor(41)));
}

}  // namespace
}  // namespace orrery
