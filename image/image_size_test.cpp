// Byte sizes per format family, mip chains, level counts and the mip-level
// view of a texture's pixel data.
#include <gtest/gtest.h>

#include "image/image_size.h"

namespace orrery {
namespace {

// The sizes are signed so that refused negative ones can be listed too.
struct SizeCase {
    int32_t w, h;
    uint32_t format;
    uint64_t bytes;
};

TEST(ImageSize, OneLevelPerFamily) {
    // Sizes just past a block edge show the rounding: 5 x 5 in format 98 needs 2 x 2 blocks of 16
    // bytes, 64 in total. In format 110, 17 x 1 takes 3 blocks across and the minimum of 2 down,
    // 48 bytes.
    const SizeCase cases[] = {
        {1, 1, 96, 8},    {5, 5, 98, 64},    {1, 1, 110, 32}, {1, 1, 112, 32}, {17, 1, 110, 48},
        {1, 1, 131, 16},  {13, 13, 139, 64}, {3, 3, 141, 18}, {9, 9, 131, 64}, {7, 3, 112, 32},
        {33, 5, 110, 80}, {4, 4, 8, 64},     {3, 2, 7, 18},   {0, 8, 96, 0},   {-1, 8, 96, 0},
        {-4, 4, 96, 0},   {4, 4, 0, 0},      {2, 2, 52, 64},  {6, 6, 147, 16}, {16, 16, 150, 64},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(ComputeImageByteSize(c.w, c.h, c.format), c.bytes)
            << c.w << "x" << c.h << " format " << c.format;
}

TEST(ImageSize, MipChains) {
    // The levels take 128 + 32 + 8 + 8 + 8 bytes, since the 2 x 2 and 1 x 1 levels still fill a
    // whole block.
    EXPECT_EQ(ComputeImageByteSize3D(16, 16, 96, 5), 184u);
    EXPECT_EQ(ComputeImageByteSize3D(8, 8, 96, 4), 56u);
    EXPECT_EQ(ComputeImageByteSize3D(-4, 4, 96, 1), 8u);  // levels of width max(1, -4)
    EXPECT_EQ(ComputeImageByteSize3D(0, 4, 96, 1), 0u);
    EXPECT_EQ(ComputeImageByteSize3D(4, 4, 96, 0), 0u);
    // The loop runs to level 39, beyond the shift cap of 31.
    EXPECT_EQ(ComputeImageByteSize3D(4, 2, 8, 40), 32u + 8u + 38u * 4u);  // deep chains stay 1 x 1
    // Far beyond 32 bits without wrapping.
    EXPECT_EQ(ComputeImageByteSize(65536, 65536, 52), uint64_t{65536} * 65536 * 16);
}

TEST(ImageSize, LevelCountsAndValidity) {
    EXPECT_EQ(MipLevelCount(256, 1, 1), 9);
    EXPECT_EQ(MipLevelCount(0, 0, 0), 0);
    // The zeros count as -1, so 5 alone decides: 5, 2, 1.
    EXPECT_EQ(MipLevelCount(0, 5, 0), 3);
    // Codes 75 and 84 fall in the gap between 74 and 88 in the accepted list, so they fail despite
    // a positive size.
    EXPECT_FALSE(ImageSizeIsValid(4, 4, 75));
    EXPECT_FALSE(ImageSizeIsValid(4, 4, 84));
    EXPECT_FALSE(ImageSizeIsValid(0, 4, 8));
    EXPECT_TRUE(ImageSizeIsValid(4, 4, 8));
    EXPECT_TRUE(ImageSizeIsValid(4, 4, 141));
}

TEST(ImageSize, MipLevelDataOfASlice) {
    // Each slice holds five levels of a 16 x 8 image at 4 bytes per pixel: 512 + 128 + 32 + 8 + 4
    // = 684.
    uint8_t data[2 * 684] = {};
    TexturePixelView texture;
    texture.pixels = data;
    texture.presence = data;
    texture.width = 16;
    texture.height = 8;
    texture.format = 8;
    texture.sliceStride = 684;
    texture.mipCount = 5;
    ImageDesc out{};
    ASSERT_TRUE(Texture_GetMipLevelData(texture, &out, 1, 2));
    EXPECT_EQ(out.width, 4);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.rowPitch, 16);
    EXPECT_EQ(out.pixels, data + 16 * 8 * 4 + 8 * 4 * 4 + 684);

    // The pixels pointer stays set, so the null presence pointer alone causes the refusal.
    texture.presence = nullptr;
    ImageDesc untouched{99, 1, 1, 1, nullptr};
    EXPECT_FALSE(Texture_GetMipLevelData(texture, &untouched, 0, 0));
    EXPECT_EQ(untouched.format, 99u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Payload sizes (file size minus its 16-byte header) astcenc wrote for the
// same image sizes and block footprints, recorded once.
TEST(ImageSize, AstcFamiliesMatchAnIndependentEncoder) {
    // The byte columns follow the row order of families below, as f indexes both. For 17 x 9 with
    // 5 x 5 blocks, 4 * 2 blocks of 16 bytes make 128.
    struct Case {
        int32_t w, h;
        uint64_t bytes[5];  // 5x5, 6x6, 8x8, 10x10, 12x12
    } cases[] = {
        {17, 9, {128, 96, 96, 32, 32}},        {33, 33, {784, 576, 400, 256, 144}},
        {100, 3, {320, 272, 208, 160, 144}},   {1, 1, {16, 16, 16, 16, 16}},
        {64, 48, {2080, 1408, 768, 560, 384}},
    };
    const uint32_t families[5][3] = {
        {131, 132, 146}, {133, 134, 147}, {135, 136, 148}, {137, 138, 149}, {139, 140, 150}};
    for (const Case& c : cases)
        for (int f = 0; f < 5; ++f)
            for (uint32_t code : families[f])
                EXPECT_EQ(ComputeImageByteSize(c.w, c.h, code), c.bytes[f]) << code << " " << c.w;
}

}  // namespace
}  // namespace orrery
