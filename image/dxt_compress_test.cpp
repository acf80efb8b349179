// Whole-image DXT compression: block gather and partial-block fill, output
// forms, byte equality with stb_dxt on full blocks, DXT1 -> DXT5 widening.
#include <array>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <stb_dxt.h>

#include "image/block_decode.h"
#include "image/dxt_compress.h"

namespace orrery {
namespace {

// Test image whose channels advance by different steps, so a misplaced pixel or swapped channel
// shows. Pixel 1 is (13, 57, 250, 17). Values wrap at 256, but red's step is odd, so no two of the
// first 256 pixels are equal.
std::vector<uint8_t> Numbered(int32_t w, int32_t h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int32_t i = 0; i < w * h; ++i) {
        px[4 * i] = uint8_t(i * 13);
        px[4 * i + 1] = uint8_t(i * 7 + 50);
        px[4 * i + 2] = uint8_t(255 - i * 5);
        px[4 * i + 3] = uint8_t(i * 17);
    }
    return px;
}

const uint8_t* Pixel(const uint8_t* block, int c, int r) { return block + 16 * r + 4 * c; }

TEST(DxtCompress, PartialBlocksRepeatColumnsAndWrapRows) {
    const int32_t w = 5, h = 3;
    const std::vector<uint8_t> px = Numbered(w, h);
    uint8_t block[64];
    // min(4, 5 - 4) leaves one column, so all four block columns hold x = 4, and the missing row 3
    // wraps to row 0.
    DxtGatherBlock(px.data(), w, h, 1, 0, block);  // one column (x = 4), three rows
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(std::memcmp(Pixel(block, c, r), &px[(size_t((r % 3) * w + 4)) * 4], 4), 0)
                << c << "," << r;

    const std::vector<uint8_t> six = Numbered(6, 6);
    // Source columns 4 and 5 alternate as 4 5 4 5, and the rows do the same.
    DxtGatherBlock(six.data(), 6, 6, 1, 1, block);  // two columns and two rows
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(std::memcmp(Pixel(block, c, r), &six[(size_t((4 + r % 2) * 6 + 4 + c % 2)) * 4], 4), 0);
    // The same buffer is read here as an image 3 pixels wide, so its rows are 12 bytes apart and
    // only 72 of its 144 bytes belong to it.
    DxtGatherBlock(six.data(), 3, 6, 0, 0, block);  // three columns: column 3 repeats column 2
    EXPECT_EQ(std::memcmp(Pixel(block, 3, 0), Pixel(block, 2, 0), 4), 0);

    // The 5 x 3 image writes exactly two blocks.
    std::vector<uint8_t> out(3 * 8, 0xCD);
    // Two 8-byte blocks end at byte 16, so the filler of the third block reveals a write past
    // them.
    CompressImageDXT(w, h, px.data(), out.data(), false, 0, 0);
    EXPECT_EQ(out[16], 0xCD);
}

// A 4 x 4 image is its own block: gathering changes nothing, and the source can go straight to
// stb_dxt for the expected bytes.
TEST(DxtCompress, FullBlocksEqualStbDxt) {
    const std::vector<uint8_t> px = Numbered(4, 4);
    struct Form {
        bool hasAlpha;
        int32_t mode;
    } forms[] = {{true, 1}, {true, 0}, {false, 1}, {false, 2}};
    for (const Form& f : forms) {
        uint8_t ours[16] = {}, theirs[16] = {};
        CompressImageDXT(4, 4, px.data(), ours, f.hasAlpha, f.mode, STB_DXT_HIGHQUAL);
        if (f.hasAlpha) {
            stb_compress_dxt_block(theirs, px.data(), f.mode == 1, STB_DXT_HIGHQUAL);
        } else {
            for (int ch = 0; ch < f.mode; ++ch) {
                uint8_t values[16];
                for (int p = 0; p < 16; ++p) values[p] = px[4 * p + ch];
                stb_compress_bc4_block(theirs + 8 * ch, values);
            }
        }
        // Only the bytes the form produces are compared: 8 for {true, 0}, 16 for {true, 1}.
        EXPECT_EQ(std::memcmp(ours, theirs, DxtBlockBytes(f.hasAlpha, f.mode)), 0) << f.hasAlpha << f.mode;
    }
}

// The column and row fill spreads the one pixel over the whole block, so decoding at 4 x 4 must
// give sixteen equal pixels.
TEST(DxtCompress, OnePixelFillsItsBlock) {
    const uint8_t pixel[4] = {255, 0, 0, 255};
    uint8_t block[16];
    CompressImageDXT(1, 1, pixel, block, true, 1, 0);
    std::vector<uint32_t> decoded(16);
    ASSERT_TRUE(DecodeBlockImage(101, 8, 4, 4, block, 16, 4, decoded.data()));
    // The bytes FF 00 00 FF read the same in either byte order, so the check does not depend on
    // endianness.
    for (uint32_t p : decoded) EXPECT_EQ(p, 0xFF0000FFu);
}

TEST(DxtCompress, Dxt1ToDxt5AddsOpaqueAlpha) {
    const uint8_t dxt1[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};  // 8 x 4: two blocks
    std::vector<uint8_t> out(3 * 16, 0xAA);                                     // destination 12 wide
    Dxt1ToDxt5Blocks(dxt1, 8, 4, out.data(), 12);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0xFF);
    for (int i = 8; i < 16; ++i) EXPECT_EQ(out[i], 0);
    // The second block's colour half starts at byte 24, after its own 8 alpha bytes.
    EXPECT_EQ(out[16 + 8], 1);
    // The third destination block has no source block and keeps its filler.
    EXPECT_EQ(out[32], 0xAA);
}

}  // namespace
}  // namespace orrery
