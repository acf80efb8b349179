// Pixel access: wrap modes, single pixels of plain and block formats, region
// statuses in their check order, region reads and writes, sampling.
#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "core/numeric/half_float.h"
#include "image/dxt_compress.h"
#include "image/pixel_access.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(PixelAccess, WrapCoordinate) {
    struct Case {
        int32_t c, size;
        bool clamp;
        int32_t want;
    } cases[] = {{-1, 4, false, 3}, {-1, 4, true, 0},  {9, 4, true, 3}, {9, 4, false, 1},
                 {5, 0, false, 0},  {-9, 4, false, 3}, {2, 4, true, 2}, {-5, 0, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(WrapCoordinate(c.c, c.size, c.clamp), c.want) << c.c << " " << c.size;
}

TEST(PixelAccess, GetPixelOfPlainAndBlockFormats) {
    const uint8_t rgba[2 * 2 * 4] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    ColorF c{};
    Image_GetPixel(&c, rgba, 2, 2, 8, false, false, 3, -1);  // wraps to (1, 1)
    EXPECT_FLOAT_EQ(c.r, 130 / 255.0f);

    // 8 x 8 DXT1: block (1, 1) has c0 = red, index 1 (black, c1 = 0) at texel (1, 2).
    std::vector<uint8_t> blocks(4 * 8, 0);
    uint8_t* b = &blocks[3 * 8];
    b[0] = 0x00;
    b[1] = 0xF8;
    b[6] = 0x01 << 2;  // row 2, column 1 -> index 1
    Image_GetPixel(&c, blocks.data(), 8, 8, 97, true, true, 5, 6);
    EXPECT_EQ((std::array<float, 4>{c.r, c.g, c.b, c.a}), (std::array<float, 4>{0, 0, 0, 1}));
    Image_GetPixel(&c, blocks.data(), 8, 8, 97, true, true, 4, 6);
    EXPECT_EQ(c.r, 1.0f);

    // 8 x 4 BC6H: block 1 has endpoint x at texel 1 (half 0x3E07 unsigned,
    // 0xFBFF signed); block 0 is zero (mode 0, all endpoints 0).
    std::vector<uint8_t> bc6h(32, 0);
    const uint8_t delta[16] = {0xE7, 0xFF, 0xFF, 0xFF, 0x0F, 0x20, 0x80, 0x00,
                               0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(delta, delta + 16, bc6h.begin() + 16);
    Image_GetPixel(&c, bc6h.data(), 8, 4, 106, true, true, 5, 0);
    EXPECT_EQ((std::array<float, 4>{c.r, c.g, c.b, c.a}),
              (std::array<float, 4>{HalfToFloat(0x3E07), HalfToFloat(0x3E07), HalfToFloat(0x3E07), 1}));
    std::vector<ColorF> region(8 * 4);
    ASSERT_EQ(Image_ReadRegionFloat(bc6h.data(), 8, 4, 107, 0, 0, 8, 4, region.data()), 0);
    EXPECT_EQ(region[5].b, HalfToFloat(0xFBFF));
    EXPECT_EQ(region[0].r, 0.0f);

    LogCapture log;
    Image_GetPixel(&c, blocks.data(), 8, 8, 110, true, true, 0, 0);
    EXPECT_EQ((std::array<float, 4>{c.r, c.g, c.b, c.a}), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_TRUE(log.Contains("110"));
    c = ColorF{};
    Image_GetPixel(&c, nullptr, 0, 0, 8, false, false, 3, 3);  // nothing to read
    EXPECT_EQ(c.g, 1.0f);
}

TEST(PixelAccess, RegionStatusesInCheckOrder) {
    std::vector<uint8_t> px(4 * 4 * 4, 0);
    std::vector<ColorF> colours(16, ColorF{1, 0, 0, 1});
    struct Case {
        uint32_t format;
        int32_t x, y, w, h;
        int64_t count;
        int32_t want;
    } cases[] = {
        {97, 0, 0, 0, 0, 16, 5},                   // block format before anything else
        {8, 9, 9, 0, 2, 16, 4},                    // empty before outside
        {8, 0, 0, 4, 4, 15, 2},                    // w x h - 1 colours
        {8, 0x40000, 0, 0x10000, 0x10000, 16, 2},  // w x h overflows 32 bits
        {8, -1, 0, 2, 2, 16, 3},
        {8, 2, 2, 3, 2, 16, 3},
        {8, 2, 2, 2, 2, 16, 0},   // ends exactly at the edge
        {13, 0, 0, 1, 1, 16, 5},  // not kind A
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidatePixelRegion(px.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.count, colours.data()),
                  c.want)
            << c.format << " " << c.x << " " << c.w;
    EXPECT_EQ(px[(2 * 4 + 2) * 4], 255);
    EXPECT_EQ(px[(2 * 4 + 1) * 4], 0);

    std::vector<Color8> out(16);
    EXPECT_EQ(Image_ReadRegionRGBA8(px.data(), 4, 4, 8, 0, 0, 0, 1, out.data()), 4);
    EXPECT_EQ(Image_ReadRegionRGBA8(px.data(), 4, 4, 8, 3, 3, 2, 1, out.data()), 3);
    EXPECT_EQ(Image_ReadRegionRGBA8(px.data(), 4, 4, 110, 0, 0, 1, 1, out.data()), 5);
    ASSERT_EQ(Image_ReadRegionRGBA8(px.data(), 4, 4, 8, 1, 2, 2, 2, out.data()), 0);
    EXPECT_EQ(out[0].r, 0);
    EXPECT_EQ(out[1].r, 255);
    EXPECT_EQ(out[3].r, 255);
}

TEST(PixelAccess, BlockRegionsMatchWholeDecode) {
    std::vector<uint8_t> rgba(12 * 8 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7);
    std::vector<uint8_t> blocks(3 * 2 * 16);
    CompressImageDXT(12, 8, rgba.data(), blocks.data(), true, 1, 0);
    std::vector<Color8> whole(96), part(5 * 3);
    ASSERT_EQ(Image_ReadRegionRGBA8(blocks.data(), 12, 8, 101, 0, 0, 12, 8, whole.data()), 0);
    ASSERT_EQ(Image_ReadRegionRGBA8(blocks.data(), 12, 8, 101, 3, 2, 5, 3, part.data()), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const Color8 a = whole[(2 + y) * 12 + 3 + x], b = part[y * 5 + x];
            EXPECT_EQ((std::array<int, 4>{a.r, a.g, a.b, a.a}), (std::array<int, 4>{b.r, b.g, b.b, b.a}));
        }
    std::vector<ColorF> floats(2);
    ASSERT_EQ(Image_ReadRegionFloat(blocks.data(), 12, 8, 101, 11, 7, 1, 1, floats.data()), 0);
    EXPECT_FLOAT_EQ(floats[0].g, whole[95].g / 255.0f);
}

// The decode of a rectangle reads only the image's own blocks: a rectangle
// reaching past any edge, or pixels that are not block data, decode nothing
// (the image buffer here is exactly the blocks, so a read past it is caught
// under the sanitizers).
TEST(PixelAccess, BlockRegionDecodeStaysInsideTheImage) {
    std::vector<uint8_t> blocks(3 * 2 * 16, 0x5A);  // 12 x 8 of format 101
    struct Case {
        uint32_t format;
        int32_t x, y, w, h;
        bool decodes;
        int32_t originX, originY, rows;
    } cases[] = {
        {101, 0, 0, 12, 8, true, 0, 0, 8},   {101, 3, 2, 5, 3, true, 0, 0, 8},
        {101, 5, 5, 2, 2, true, 4, 4, 4},    {101, -3, 4, 12, 4, false, 0, 0, 0},
        {101, 4, 4, 12, 20, false, 0, 0, 0}, {101, 0, 0, 0, 0, false, 0, 0, 0},
        {4, 0, 0, 2, 2, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DecodedRegion region;
        EXPECT_EQ(DecodeBlocksForRegion(&region, blocks.data(), 12, 8, c.format, c.x, c.y, c.w, c.h), c.decodes)
            << c.format << " " << c.x << "," << c.y << " " << c.w << "x" << c.h;
        EXPECT_EQ(region.originX, c.originX);
        EXPECT_EQ(region.originY, c.originY);
        EXPECT_EQ(region.rows, c.rows);
        EXPECT_EQ(region.buffer != nullptr, c.decodes);
        DecodedRegion_Free(&region);
    }
}

TEST(PixelAccess, Sampling) {
    const uint8_t grey[2 * 2] = {0, 100, 200, 255};
    ColorF c{};
    Image_SampleBilinear(&c, grey, 2, 2, 5, true, true, 0.25f, 0.25f);  // (0.5, 0.5): all four equally
    EXPECT_NEAR(c.r, (0 + 100 + 200 + 255) / 4.0f / 255.0f, 1e-5f);
    Image_SampleBilinear(&c, grey, 2, 2, 5, true, true, 0.0f, 0.0f);
    EXPECT_NEAR(c.r, 0.0f, 1e-6f);
    const uint8_t volume[2 * 2 * 2] = {0, 0, 0, 0, 255, 255, 255, 255};
    Image_SampleTrilinear(&c, volume, 2, 2, 2, 5, true, true, true, 0.0f, 0.0f, 0.25f);
    EXPECT_NEAR(c.r, 0.5f, 1e-5f);

    uint8_t target[2 * 2 * 4] = {};
    Image_SetPixel(ImageDesc{8, 2, 2, 8, target}, -1, 0, false, false, ColorF{1, 1, 1, 1});
    EXPECT_EQ(target[4], 255);
    LogCapture log;
    Image_SetPixel(ImageDesc{97, 4, 4, 8, target}, 0, 0, false, false, ColorF{0, 0, 0, 0});
    EXPECT_EQ(log.Count(), 1u);
}

}  // namespace
}  // namespace orrery
