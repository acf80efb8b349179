// Colour packing by channel masks, masked row fills, channel fills, row
// swaps, and the two whole-image fills.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "image/image_fill.h"
#include "image/pixel_fill.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Mask 1 pairs with colour byte 0, mask 2 with byte 1 and mask 3 with byte 2. Each byte loses the
// low bits that its channel has no room for: 0x12 in five bits is 2, 0x34 in six bits is 13, 0x56
// in five bits is 10, which makes the pixel 0x11AA.
TEST(PackColorByMasks, AlignsEachByteToTheTopOfItsMask) {
    const ColorBytes color{{0x12, 0x34, 0x56, 0x78}};
    const PackedColor32 rgb565 = PackColorByMasks(color, {0, 0xF800, 0x07E0, 0x001F});
    EXPECT_EQ(rgb565.pixel, uint32_t(((0x12 >> 3) << 11) | ((0x34 >> 2) << 5) | (0x56 >> 3)));
    // The union tells a fill which bits it may replace; 565 covers all 16.
    EXPECT_EQ(rgb565.maskUnion, 0xFFFFu);
    // Mask 0 pairs with colour byte 3.
    EXPECT_EQ(PackColorByMasks(color, {0xFF, 0, 0, 0}).pixel, 0x78u);
    // With four full-byte masks nothing is shifted away, so each byte turns up whole where its
    // mask lies.
    EXPECT_EQ(PackColorByMasks(color, {0xFF000000u, 0xFF, 0xFF00, 0xFF0000}).pixel, 0x78563412u);
}

// The sign bit stays 0, so a byte can only give a non-negative value: 0xFF in an 8-bit channel
// becomes 0x7F, the largest one.
TEST(PackColorByMasks, SignedPlacesTheByteBelowTheSignBit) {
    const ColorBytes white{{0xFF, 0, 0, 0}};
    EXPECT_EQ(PackColorByMasksSigned(white, {0, 0xFF, 0, 0}).pixel, 0x7Fu);
    // In 16 bits the byte is moved to the top and then down by one: 0xFF00 gives 0x7F80, 0x8000
    // gives 0x4000, 0x0100 gives 0x0080.
    const uint64_t masks[4] = {0xFFFFull << 48, 0xFFFF, 0xFFFFull << 16, 0xFFFFull << 32};
    const PackedColor64 p = PackColorByMasks64Signed(ColorBytes{{0xFF, 0x80, 0x01, 0xFF}}, masks);
    EXPECT_EQ(p.pixel, (0x7F80ull << 48) | 0x7F80 | (0x4000ull << 16) | (0x0080ull << 32));
    EXPECT_EQ(p.maskUnion, ~0ull);
    // Unsigned channels take the byte as their high half and leave the low half 0, so 0xAB becomes
    // 0xAB00 and not 0xABAB.
    const PackedColor64 u = PackColorByMasks64(ColorBytes{{0xAB, 0, 0, 0xCD}}, masks);
    EXPECT_EQ(u.pixel, (0xCD00ull << 48) | 0xAB00);
}

TEST(FillRowMasked, KeepsOnlyTheKeepBits) {
    std::vector<uint8_t> row = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    // The pixel value is laid out low byte first: AA, then 00, and the third byte is covered by
    // the keep mask, so 0x33 and 0x66 survive in the two pixels.
    FillRowMaskedFor(3)(row.data(), 2, 0x0000AA, 0xFF0000);
    EXPECT_EQ(row, (std::vector<uint8_t>{0xAA, 0x00, 0x33, 0xAA, 0x00, 0x66}));
    // A keep mask of 0 replaces all six bytes, including the upper four, which are 0 in the value.
    FillRowMaskedFor(6)(row.data(), 1, 0x1234, 0);
    EXPECT_EQ(row, (std::vector<uint8_t>{0x34, 0x12, 0, 0, 0, 0}));
    EXPECT_EQ(FillRowMaskedFor(5), nullptr);
    EXPECT_EQ(FillRowMaskedFor(7), nullptr);
}

TEST(SwapRowElements, ExchangesWholeElements) {
    std::vector<uint8_t> a = {1, 2, 3, 4, 5, 6}, b = {7, 8, 9, 10, 11, 12};
    SwapRowElementsFor(3)(a.data(), b.data(), 2);
    EXPECT_EQ(a, (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));
    SwapRowElementsFor(6)(a.data(), b.data(), 1);
    // The second swap undoes the first, so b still holds what the 3-byte swap put there.
    SwapRowElementsFor(6)(a.data(), b.data(), 1);
    EXPECT_EQ(b, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(SwapRowElementsFor(5), nullptr);
}

TEST(FillChannels, WritesTheMaskedChannels) {
    // RGBA16 (code 24): four 16-bit channels.
    const uint16_t value[4] = {100, 200, 300, 400};
    // The descriptor's pixel pointer is not const, hence the cast; this image is only the 1x1
    // source of the fill.
    const ImageDesc one{24, 1, 1, 8, const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(value))};
    struct Case {
        uint32_t mask;
        std::vector<uint16_t> expected;
    };
    // Bit i of the mask selects channel i: 8 writes only the fourth channel, 5 is bits 0 and 2 and
    // writes the first and third, 0 writes nothing.
    for (const Case& c : {Case{8, {9, 9, 9, 400}}, Case{5, {100, 9, 300, 9}}, Case{15, {100, 200, 300, 400}},
                          Case{7, {100, 200, 300, 9}}, Case{0, {9, 9, 9, 9}}}) {
        std::vector<uint16_t> pixels(10, 9);  // two rows of one pixel, pitch 10 bytes
        const ImageDesc dst{24, 1, 2, 10, reinterpret_cast<uint8_t*>(pixels.data())};
        FillChannels16(dst, one, c.mask);
        EXPECT_EQ(std::vector<uint16_t>(pixels.begin(), pixels.begin() + 4), c.expected) << c.mask;
        // Element 4 is the two bytes of padding between the 8-byte pixel and the 10-byte pitch;
        // the second row starts at element 5.
        EXPECT_EQ(pixels[4], 9) << "bytes between rows stay";
    }
}

TEST(ImageFill, KeepsBitsOutsideEveryChannel) {
    // X2RGB10: bits 30-31 belong to no channel.
    std::vector<uint32_t> pixels = {0xC0000000u, 0x40000000u, 0, 0xDEADBEEF};
    const ImageDesc image{84, 1, 3, 4, reinterpret_cast<uint8_t*>(pixels.data())};
    Image_FillWithColor(image, ColorBytes{{0xFF, 0x00, 0x80, 0x00}});
    // A byte fills the top eight of ten bits and the lower two stay 0, so 0xFF gives 0x3FC rather
    // than 0x3FF, and 0x80 gives 0x200.
    const uint32_t rgb = (0x3FCu << 20) | (0x000u << 10) | 0x200u;
    EXPECT_EQ(pixels[0], 0xC0000000u | rgb);
    EXPECT_EQ(pixels[1], 0x40000000u | rgb);
    EXPECT_EQ(pixels[2], rgb);
    EXPECT_EQ(pixels[3], 0xDEADBEEFu) << "outside the image";
}

TEST(ImageFill, ByteFormatsGetTheirChannels) {
    std::vector<uint8_t> pixels(8 * 2, 0);
    Image_FillWithColor(ImageDesc{88, 2, 2, 8, pixels.data()}, ColorBytes{{1, 2, 3, 4}});
    // Format 88 stores alpha first, so the colour {1, 2, 3, 4} lies in memory as 4, 1, 2, 3.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{4, 1, 2, 3}));
}

TEST(ImageFill, FloatFormatsAreReportedAndUnchanged) {
    std::vector<float> pixels(4, -1.0f);
    LogCapture log;
    Image_FillWithColor(ImageDesc{52, 1, 1, 16, reinterpret_cast<uint8_t*>(pixels.data())},
                        ColorBytes{{1, 2, 3, 4}});
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(pixels, std::vector<float>(4, -1.0f));
}

TEST(ImageFill, ChannelFillCopiesEncodedSharedExponentWords) {
    std::vector<uint32_t> pixels(6, 0);
    Image_FillChannelsWithColor(ImageDesc{73, 2, 3, 8, reinterpret_cast<uint8_t*>(pixels.data())},
                                ColorRGBAf{1.0f, 0.5f, 0.25f, 1.0f});
    // A channel is mantissa / 512 * 2^(exponent - 15). With the shared exponent 16, 1.0 is 256,
    // 0.5 is 128 and 0.25 is 64; alpha has no place in the word.
    EXPECT_EQ(pixels, std::vector<uint32_t>(6, 256u | (128u << 9) | (64u << 18) | (16u << 27)));
}

TEST(ImageFill, ChannelFillOf16And32BitFormats) {
    std::vector<uint16_t> rgb16(3 * 2, 7);
    Image_FillChannelsWithColor(ImageDesc{23, 2, 1, 12, reinterpret_cast<uint8_t*>(rgb16.data())},
                                ColorRGBAf{1.0f, 0.0f, 0.5f, 1.0f});
    // 0.5 * 65535 is 32767.5 and rounds up to 32768. Alpha is dropped, as the format has three
    // channels.
    EXPECT_EQ(rgb16, (std::vector<uint16_t>{65535, 0, 32768, 65535, 0, 32768}));
    std::vector<float> rg32f(2 * 2, 7.0f);
    Image_FillChannelsWithColor(ImageDesc{50, 1, 2, 8, reinterpret_cast<uint8_t*>(rg32f.data())},
                                ColorRGBAf{0.25f, -2.0f, 9.0f, 1.0f});
    // Float channels are stored without clamping, so -2.0 stays; blue and alpha have no channel
    // here.
    EXPECT_EQ(rg32f, (std::vector<float>{0.25f, -2.0f, 0.25f, -2.0f}));
    std::vector<uint8_t> argb(4, 7);  // neither fill: unchanged
    Image_FillChannelsWithColor(ImageDesc{88, 1, 1, 4, argb.data()}, ColorRGBAf{1, 1, 1, 1});
    EXPECT_EQ(argb, std::vector<uint8_t>(4, 7));
}

}  // namespace
}  // namespace orrery
