// Scaled blits: steps and sampling positions, the integer and float bilinear
// families, nearest sampling, the scale-format choice and the float path.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/numeric/half_float.h"
#include "image/image_blit.h"
#include "image/image_scaler.h"
#include "image/pixel_converter_matrix.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// FloatToHalf takes a pointer; this lets the tests pass literals inside initialiser lists.
uint16_t FloatToHalfValue(float f) { return FloatToHalf(&f); }

// An image that owns its pixels; rows are tightly packed unless a pitch is given.
template <class T>
struct TestImage {
    // Must be declared before desc: members are initialised in this order, and desc takes its
    // pointer from the filled vector.
    std::vector<T> pixels;
    ImageDesc desc;
    // The channel count is in elements of T, not bytes, so a packed 16-bit pixel in a uint16_t has
    // one channel. Values left out give zeroed pixels.
    TestImage(uint32_t format, int32_t width, int32_t height, int32_t channels, std::vector<T> values = {})
        : pixels(values.empty() ? std::vector<T>(size_t(width) * height * channels) : std::move(values)),
          desc{format, width, height, int32_t(width * channels * sizeof(T)),
               reinterpret_cast<uint8_t*>(pixels.data())} {}
};

// Step 0x20000 and start 0x8000 put the samples at 0.5 and 2.5: (10 + 20) / 2 is 15, and (30 + 41)
// / 2 is 35.5, cut to 35.
TEST(ImageScaler, Bilinear8HalvesByAveragingColumnPairs) {
    TestImage<uint8_t> src(5, 4, 1, 1, {10, 20, 30, 41});
    TestImage<uint8_t> dst(5, 2, 1, 1);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    EXPECT_EQ(dst.pixels, (std::vector<uint8_t>{15, 35}));
}

TEST(ImageScaler, Bilinear8EnlargesCornerAligned) {
    TestImage<uint8_t> src(5, 2, 1, 1, {0, 255});
    TestImage<uint8_t> dst(5, 3, 1, 1);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    EXPECT_EQ(dst.pixels, (std::vector<uint8_t>{0, 127, 255}));  // truncating, not 128
}

// The model repeats the arithmetic one byte at a time, so a carry from one packed channel into the
// next would show as a difference.
TEST(ImageScaler, PackedFourByteLanesMatchPerChannelResults) {
    // ARGB8 pixels scaled 2 -> 3 and 3 x 2 -> 2 x 3: compare with a per-channel model.
    TestImage<uint8_t> src(88, 3, 2, 4);
    // 37 is odd, so all 24 bytes differ and a wrong pixel or channel cannot match by chance of
    // equal input.
    for (size_t i = 0; i < src.pixels.size(); ++i) src.pixels[i] = uint8_t(i * 37 + 11);
    TestImage<uint8_t> dst(88, 2, 3, 4);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    // x: shrink 3 -> 2, step 0x18000, start 0x4000; y: enlarge 2 -> 3, step 0x8000.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c) {
                const uint32_t px = 0x4000 + x * 0x18000, py = y * 0x8000;
                // Weights keep only the top 8 bits of the fraction. The second column, 0x1C000,
                // reads source column 1 with 192 of 256 parts taken from column 2.
                const uint32_t xi = px >> 16, xn = xi + 1 < 3 ? xi + 1 : xi, fx = (px & 0xFFFF) >> 8;
                const uint32_t r0 = py >> 16, r1 = r0 + 1 < 2 ? r0 + 1 : r0, fy = (py & 0xFFFF) >> 8;
                const auto at = [&](uint32_t r, uint32_t col) {
                    return uint32_t(src.pixels[(r * 3 + col) * 4 + c]);
                };
                // Columns are blended first and the result cut to 8 bits before the rows are
                // blended; the other order, or a single cut at the end, could differ by one.
                const uint32_t up = (at(r0, xi) * (256 - fx) + at(r0, xn) * fx) >> 8;
                const uint32_t lo = (at(r1, xi) * (256 - fx) + at(r1, xn) * fx) >> 8;
                EXPECT_EQ(dst.pixels[(y * 2 + x) * 4 + c], (up * (256 - fy) + lo * fy) >> 8)
                    << x << "," << y << "," << c;
            }
}

TEST(ImageScaler, SignedBilinearRoundsTowardMinusInfinity) {
    TestImage<int8_t> src(9, 2, 1, 1, {-1, 0});
    TestImage<int8_t> dst(9, 3, 1, 1);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    // Halfway between -1 and 0 is -0.5, which becomes -1; cutting toward zero would give 0.
    EXPECT_EQ(dst.pixels, (std::vector<int8_t>{-1, -1, 0}));
}

TEST(ImageScaler, NearestSamplesCentres) {
    TestImage<uint8_t> two(5, 2, 1, 1, {7, 9});
    TestImage<uint8_t> four(5, 4, 1, 1);
    BlitImage(two.desc, four.desc, kImageScaleNearest);
    // Samples at 0.25, 0.75, 1.25 and 1.75 read columns 0, 0, 1, 1.
    EXPECT_EQ(four.pixels, (std::vector<uint8_t>{7, 7, 9, 9}));
    TestImage<uint8_t> src(5, 4, 1, 1, {1, 2, 3, 4});
    TestImage<uint8_t> half(5, 2, 1, 1);
    BlitImage(src.desc, half.desc, kImageScaleNearest);
    // Samples at 1 and 3 read the second and fourth pixels, not the first and third.
    EXPECT_EQ(half.pixels, (std::vector<uint8_t>{2, 4}));
}

TEST(ImageScaler, NearestMovesWholePixelsOfEverySize) {
    // RGB16 (6 bytes) 2 -> 4 columns.
    TestImage<uint16_t> src(23, 2, 1, 3, {1, 2, 3, 4, 5, 6});
    TestImage<uint16_t> dst(23, 4, 1, 3);
    BlitImage(src.desc, dst.desc, kImageScaleNearest);
    // All three channels of a pixel move together; the repeats are per pixel, not per 16-bit
    // value.
    EXPECT_EQ(dst.pixels, (std::vector<uint16_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

// Going from one column to two makes the column step 0, so both output columns read column 0. The
// rows lie at 0, 0.5 and 1, the middle one blending 0 and 200 into 100.
TEST(ImageScaler, OnePixelWideSourceBlendsVertically) {
    TestImage<uint8_t> src(5, 1, 2, 1, {0, 200});
    TestImage<uint8_t> dst(5, 2, 3, 1);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    EXPECT_EQ(dst.pixels, (std::vector<uint8_t>{0, 0, 100, 100, 200, 200}));  // last row is its own neighbour
}

TEST(ImageScaler, Bilinear565And4444InterpolateFields) {
    const uint16_t a565 = (31 << 11) | (0 << 5) | 10, b565 = (0 << 11) | (63 << 5) | 20;
    TestImage<uint16_t> src(69, 2, 1, 1, {a565, b565});
    TestImage<uint16_t> dst(69, 3, 1, 1);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    // Each field is cut by itself: red 15.5 to 15, green 31.5 to 31, and blue is exactly 15.
    EXPECT_EQ(dst.pixels[1], (15 << 11) | (31 << 5) | 15);  // 5-bit weights: 16 of 32
    TestImage<uint16_t> src4(66, 2, 1, 1, {0xF00F, 0x0FF0});
    TestImage<uint16_t> dst4(66, 3, 1, 1);
    BlitImage(src4.desc, dst4.desc, kImageScaleBilinear);
    // Every nibble lies between 0 and 15, and 7.5 is cut to 7.
    EXPECT_EQ(dst4.pixels, (std::vector<uint16_t>{0xF00F, 0x7777, 0x0FF0}));
}

TEST(ImageScaler, Bilinear16BitUsesFullWeights) {
    TestImage<uint16_t> src(21, 2, 1, 1, {0, 65535});
    TestImage<uint16_t> dst(21, 3, 1, 1);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    EXPECT_EQ(dst.pixels, (std::vector<uint16_t>{0, 32767, 65535}));
    TestImage<int16_t> ssrc(25, 2, 1, 1, {-32768, 32767});
    TestImage<int16_t> sdst(25, 3, 1, 1);
    BlitImage(ssrc.desc, sdst.desc, kImageScaleBilinear);
    // The signed midpoint is -0.5 and again goes down to -1, whereas the unsigned 32767.5 above is
    // cut to 32767.
    EXPECT_EQ(sdst.pixels, (std::vector<int16_t>{-32768, -1, 32767}));
}

TEST(ImageScaler, WithoutAPreferredFormatScalesInARGB8) {
    // R8S -> RG8S: neither is preferred, so the rows pass through ARGB8, where
    // the negative red becomes 0 and the missing green 255.
    TestImage<int8_t> src(9, 4, 4, 1, std::vector<int8_t>(16, -5));
    TestImage<int8_t> dst(10, 2, 2, 2);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    // The 255 given to the missing green becomes 127, the top of the signed byte range.
    EXPECT_EQ(dst.pixels, (std::vector<int8_t>{0, 127, 0, 127, 0, 127, 0, 127}));
}

TEST(ImageScaler, NearestConvertsTheSmallerImage) {
    // RGBA8 4x4 -> R8 2x2: scaled in RGBA8 (the larger side), then converted.
    TestImage<uint8_t> src(8, 4, 4, 4);
    for (int i = 0; i < 16; ++i) src.pixels[i * 4] = uint8_t(i * 10);
    TestImage<uint8_t> dst(5, 2, 2, 1);
    BlitImage(src.desc, dst.desc, kImageScaleNearest);
    // Sampling takes columns 1 and 3 of rows 1 and 3, which are pixels 5, 7, 13 and 15 with red
    // 50, 70, 130 and 150.
    EXPECT_EQ(dst.pixels, (std::vector<uint8_t>{50, 70, 130, 150}));
}

TEST(ImageScaler, FloatSourceIntoByteDestinationScalesInFloat) {
    TestImage<float> src(49, 4, 1, 1, {0.0f, 1.0f, 0.25f, 0.75f});
    TestImage<uint8_t> dst(88, 2, 1, 4);
    BlitImage(src.desc, dst.desc, kImageScaleNearest);  // always bilinear on the float path
    // Both pairs average to 0.5, which becomes 128. Nearest sampling would have read 1.0 and 0.75
    // and given two different reds. Alpha comes first, and the channels the source lacks are 255.
    EXPECT_EQ(dst.pixels, (std::vector<uint8_t>{255, 128, 255, 255, 255, 128, 255, 255}));
}

TEST(ImageScaler, ByteSourceIntoFloatDestination) {
    TestImage<uint8_t> src(5, 2, 1, 1, {0, 255});
    TestImage<float> dst(49, 3, 1, 1);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    // The bytes become 0.0 and 1.0 before scaling, so the midpoint is exactly 0.5 and not 127 /
    // 255.
    EXPECT_EQ(dst.pixels, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST(ImageScaler, HalfAndSharedExponentScaleAsFloats) {
    TestImage<uint16_t> src(45, 2, 1, 1, {FloatToHalfValue(1.0f), FloatToHalfValue(2.0f)});
    TestImage<uint16_t> dst(45, 3, 1, 1);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    EXPECT_EQ(HalfToFloat(dst.pixels[1]), 1.5f);
    const uint32_t one = 256u | (16u << 27), zero = 0;
    TestImage<uint32_t> e5(73, 2, 1, 1, {zero, one});
    TestImage<uint32_t> e5out(73, 3, 1, 1);
    BlitImage(e5.desc, e5out.desc, kImageScaleBilinear);
    // The words are decoded, blended and encoded again. Averaging the stored fields instead would
    // give mantissa 128 with exponent 8, far from 0.5.
    EXPECT_EQ(e5out.pixels[1], 256u | (15u << 27));  // 0.5
}

TEST(ImageScaler, DifferentFloatFormatsWriteNothing) {
    TestImage<float> src(49, 2, 1, 1, {1, 2});
    TestImage<float> dst(50, 3, 1, 2, std::vector<float>(6, -7.0f));
    LogCapture log;
    ScaleImageFloatBilinear(src.desc, dst.desc);
    EXPECT_EQ(log.Count(), 1u);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    // The direct call and the blit report once each, and neither touches the -7 fill.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(dst.pixels, std::vector<float>(6, -7.0f));
}

TEST(ImageScaler, MissingPiecesLeaveTheDestinationUntouched) {
    // With the converters set up first, the failure comes from format 96 and not from tables that
    // were never filled.
    PixelConverters_InitOnce();
    TestImage<uint8_t> src(96, 4, 4, 4);  // a block-compressed code: no converter
    TestImage<uint8_t> dst(88, 2, 2, 4, std::vector<uint8_t>(16, 0xEE));
    LogCapture log;
    ConvertImagePixels(src.desc, dst.desc, kImageScaleBilinear);
    EXPECT_EQ(dst.pixels, std::vector<uint8_t>(16, 0xEE));
    ASSERT_EQ(log.Count(), 1u);
    // The scale format is 88, the listed one of the two, so the input conversion is the broken
    // piece and the message names the source.
    EXPECT_TRUE(log.Contains("96")) << log.Entries()[0].message;
    // Mode 0 has no scaler (RG16's plain copy must not serve as one).
    TestImage<uint8_t> rg16(22, 2, 1, 4);
    TestImage<uint8_t> wide(22, 4, 1, 4, std::vector<uint8_t>(16, 0xEE));
    ConvertImagePixels(rg16.desc, wide.desc, kImageScaleNone);
    EXPECT_EQ(wide.pixels, std::vector<uint8_t>(16, 0xEE));
}

TEST(ImageScaler, WideSourcesDoNotWrapTheirPositions) {
    // 100000 columns into 4: positions pass 2^32 in 16.16.
    TestImage<uint8_t> src(5, 100000, 1, 1);
    // The pattern repeats every 251 columns, which does not divide 65536, so a position wrapped at
    // 2^32 would read a different value.
    for (int x = 0; x < 100000; ++x) src.pixels[x] = uint8_t(x % 251);
    TestImage<uint8_t> dst(5, 4, 1, 1);
    BlitImage(src.desc, dst.desc, kImageScaleNearest);
    // The step is 25000 columns and the start 12500. Only the last position, 87500, passes 65536
    // columns; wrapped, it would read column 21964, which holds 127 instead of 152.
    EXPECT_EQ(dst.pixels, (std::vector<uint8_t>{12500 % 251, 37500 % 251, 62500 % 251, 87500 % 251}));
}

TEST(ImageScaler, ScalerForAnswersByMode) {
    PixelConverters_InitOnce();
    EXPECT_TRUE(RowConverter_Exists(ScalerFor(88, 88, kImageScaleNearest)));
    EXPECT_TRUE(RowConverter_Exists(ScalerFor(88, 88, kImageScaleBilinear)));
    EXPECT_FALSE(RowConverter_Exists(ScalerFor(49, 49, kImageScaleBilinear)));  // float scalers are apart
    // Mode 0 asks for a direct converter between the two codes: 88 to itself has none, while 22 to
    // itself has a plain copy.
    EXPECT_FALSE(RowConverter_Exists(ScalerFor(88, 88, kImageScaleNone)));
    EXPECT_TRUE(RowConverter_Exists(ScalerFor(22, 22, kImageScaleNone)));
    EXPECT_FALSE(RowConverter_Exists(ScalerFor(88, 88, 3)));
    // Code 0 has no usable pixel size, so the table is not indexed.
    EXPECT_FALSE(RowConverter_Exists(ScalerFor(0, 0, kImageScaleNearest)));
    EXPECT_EQ(NearestScalerTable[4], nullptr);
    EXPECT_EQ(NearestScalerTable[6], nullptr);
    EXPECT_EQ(FloatScalerTable().size(), 9u);
    EXPECT_EQ(scaleFormatPreference[16], 27u);
    EXPECT_EQ(scaleFormatPreference[17], 28u);
}

}  // namespace
}  // namespace orrery
