// Software block decoders: palettes, index layout, alpha halves, tiles of
// partial images and refusal of unknown formats or short sources.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "image/block_decode.h"
#include "image/pixel_codec.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

std::array<int, 4> Rgba(uint32_t p) {
    return {int(p & 255), int(p >> 8 & 255), int(p >> 16 & 255), int(p >> 24)};
}
std::array<int, 4> Rgba(const Color8& c) { return {c.r, c.g, c.b, c.a}; }

TEST(BlockDecode, Dxt1PalettesByEndpointOrder) {
    struct Case {
        uint16_t c0, c1;
        std::array<int, 4> p2, p3;
    } cases[] = {
        {0x07E0, 0x0000, {0, 170, 0, 255}, {0, 85, 0, 255}},
        {0xF800, 0x001F, {170, 0, 85, 255}, {85, 0, 170, 255}},
        {0x001F, 0x001F, {0, 0, 255, 255}, {0, 0, 0, 0}},  // equal: three colours, 3 transparent
        {0x0000, 0xFFFF, {127, 127, 127, 255}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const uint8_t block[8] = {
            uint8_t(c.c0), uint8_t(c.c0 >> 8), uint8_t(c.c1), uint8_t(c.c1 >> 8), 0, 0, 0, 0};
        Color8 palette[4];
        Dxt1_BuildPalette(block, palette);
        EXPECT_EQ(Rgba(palette[2]), c.p2) << c.c0;
        EXPECT_EQ(Rgba(palette[3]), c.p3) << c.c0;
    }
}

TEST(BlockDecode, Dxt1IndicesLeftmostPixelInLowBits) {
    // Row r in byte 4 + r: row 0 indices 0 1 2 3, row 1 all 3.
    const uint8_t block[8] = {0xE0, 0x07, 0x00, 0x00, 0xE4, 0xFF, 0x00, 0x00};
    std::vector<uint32_t> out(16);
    ASSERT_TRUE(DecodeBlockImage(97, 8, 4, 4, block, sizeof block, 4, out.data()));
    EXPECT_EQ(Rgba(out[0]), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Rgba(out[1]), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(Rgba(out[2]), (std::array<int, 4>{0, 170, 0, 255}));
    EXPECT_EQ(Rgba(out[3]), (std::array<int, 4>{0, 85, 0, 255}));
    EXPECT_EQ(Rgba(out[4]), (std::array<int, 4>{0, 85, 0, 255}));
}

TEST(BlockDecode, AlphaHalves) {
    // DXT3: explicit nibbles x 17; colour half may use three colours.
    uint8_t dxt3[16] = {0x21, 0, 0, 0, 0, 0, 0, 0xF0, 0x1F, 0x00, 0x1F, 0x00, 0xFF, 0, 0, 0};
    std::vector<uint32_t> out(16);
    ASSERT_TRUE(DecodeBlockImage(99, 8, 4, 4, dxt3, 16, 4, out.data()));
    EXPECT_EQ(Rgba(out[0])[3], 17);
    EXPECT_EQ(Rgba(out[1])[3], 34);
    EXPECT_EQ(Rgba(out[15])[3], 255);
    EXPECT_EQ(Rgba(out[3]), (std::array<int, 4>{0, 0, 0, 0}));  // index 3 with c0 == c1, alpha nibble 0
    // RGTC: a0 200, a1 100, index 2 everywhere -> 186 in red.
    uint8_t bc4[8] = {200, 100, 0x92, 0x24, 0x49, 0x92, 0x24, 0x49};
    ASSERT_TRUE(DecodeBlockImage(102, 8, 4, 4, bc4, 8, 4, out.data()));
    for (uint32_t p : out) EXPECT_EQ(Rgba(p), (std::array<int, 4>{186, 0, 0, 255}));
    // a0 0, a1 255: six-value palette with 0 and 255 at 6 and 7; index 7 is bits 111.
    uint8_t bc5[16] = {0, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                       0, 255, 0xB6, 0x6D, 0xDB, 0xB6, 0x6D, 0xDB};
    ASSERT_TRUE(DecodeBlockImage(104, 8, 4, 4, bc5, 16, 4, out.data()));
    EXPECT_EQ(Rgba(out[0]), (std::array<int, 4>{255, 0, 0, 255}));  // green index 6 -> 0
}

// Signed BC4 and BC5 (103, 105): signed-byte endpoints, -128 reading as
// -127, and the signed rule for which palette has six values.
TEST(BlockDecode, SignedRgtcDecodesSignedValues) {
    // a0 -128, a1 127: a0 <= a1, so four values then -1 and 1. Pixels 0..4
    // use indices 0, 1, 2, 6 and 7; the rest index 0.
    const uint8_t bc4[8] = {0x80, 0x7F, 0x88, 0x7C, 0, 0, 0, 0};
    std::vector<ColorF> texels(16);
    ASSERT_TRUE(DecodeBlockImage(103, 52, 4, 4, bc4, sizeof bc4, 4, texels.data()));
    const float red[5] = {-1.0f, 1.0f, -0.6f, -1.0f, 1.0f};
    for (int p = 0; p < 5; ++p) EXPECT_FLOAT_EQ(texels[p].r, red[p]) << p;
    EXPECT_FLOAT_EQ(texels[15].r, -1.0f);
    EXPECT_EQ(texels[2].g, 0.0f);
    EXPECT_EQ(texels[2].a, 1.0f);

    // BC5 into 8-bit pixels: red index 7 (1.0), green a0 127 (1.0) at
    // index 0; negative values clamp to 0.
    const uint8_t bc5[16] = {0x80, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                             0x7F, 0x81, 0, 0, 0, 0, 0, 0};
    std::vector<uint32_t> out(16);
    ASSERT_TRUE(DecodeBlockImage(105, 8, 4, 4, bc5, sizeof bc5, 4, out.data()));
    EXPECT_EQ(Rgba(out[0]), (std::array<int, 4>{255, 255, 0, 255}));
    // The unsigned codes of the same blocks keep the unsigned reading.
    ASSERT_TRUE(DecodeBlockImage(104, 8, 4, 4, bc5, sizeof bc5, 4, out.data()));
    EXPECT_EQ(Rgba(out[0]), (std::array<int, 4>{127, 127, 0, 255}));
}

TEST(BlockDecode, PartialImagesWriteWholeTiles) {
    std::vector<uint8_t> blocks(4 * 8, 0);
    for (int b = 0; b < 4; ++b) blocks[b * 8] = uint8_t(b + 1);  // distinct blue
    std::vector<uint32_t> out(8 * 8, 0xDEADBEEF);
    ASSERT_TRUE(DecodeBlockImage(96, 8, 5, 5, blocks.data(), blocks.size(), 8, out.data()));
    EXPECT_NE(out[0], out[4]);
    EXPECT_NE(out[0], out[4 * 8]);
    EXPECT_NE(out[7 * 8 + 7], 0xDEADBEEFu);
}

TEST(BlockDecode, RefusesUnknownFormatsAndShortSources) {
    LogCapture log;
    std::vector<uint32_t> out(16, 7);
    const uint8_t block[16] = {};
    EXPECT_FALSE(DecodeBlockImage(110, 8, 4, 4, block, 16, 4, out.data()));
    EXPECT_FALSE(DecodeBlockImage(97, 8, 8, 4, block, 8, 8, out.data()));  // two blocks wanted, one given
    for (uint32_t p : out) EXPECT_EQ(p, 7u);
    EXPECT_TRUE(log.Contains("110"));
}

TEST(BlockDecode, BitReaderPastTheEndReadsZero) {
    uint8_t block[16] = {};
    block[0] = 0xA5;
    block[15] = 0xFF;
    uint32_t cursor = 4;
    EXPECT_EQ(BlockBitReader_Read(block, &cursor, 8), 0x0Au);
    cursor = 124;
    EXPECT_EQ(BlockBitReader_Read(block, &cursor, 8), 0x0Fu);
    EXPECT_EQ(cursor, 132u);
}

}  // namespace
}  // namespace orrery
