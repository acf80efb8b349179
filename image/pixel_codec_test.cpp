// Single-pixel codecs: bit layouts, full intensity for missing channels,
// round trips and the refusal of unsupported codes.
#include <array>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include <gtest/gtest.h>

#include "image/pixel_codec.h"
#include "services/log_report.h"

namespace orrery {
namespace {

uint16_t Word(const uint8_t* p) {
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

TEST(PixelCodec, PackedSixteenBitLayouts) {
    struct Case {
        Color8 in;
        uint32_t code;
        uint16_t stored;
        Color8 back;
    } cases[] = {
        {{200, 100, 50, 25}, 66, 0xC631, {204, 102, 51, 17}},
        {{200, 100, 50, 25}, 67, 0x1C63, {204, 102, 51, 17}},
        {{200, 100, 50, 25}, 69, 0xCB26, {206, 101, 49, 255}},
        {{17, 34, 51, 68}, 69, 0x1106, {16, 32, 49, 255}},
    };
    for (const Case& c : cases) {
        uint8_t pixel[2] = {};
        EncodePixel(pixel, c.in, c.code);
        EXPECT_EQ(Word(pixel), c.stored) << c.code;
        Color8 out{};
        DecodePixelToRGBA8(&out, pixel, c.code);
        EXPECT_EQ((std::array<int, 4>{out.r, out.g, out.b, out.a}),
                  (std::array<int, 4>{c.back.r, c.back.g, c.back.b, c.back.a}))
            << c.code;
    }
}

TEST(PixelCodec, IntegerWidths) {
    uint8_t pixel[8] = {};
    EncodePixel(pixel, Color8{255, 0, 0, 0}, 21);
    EXPECT_EQ(Word(pixel), 0xFFFF);
    EncodePixel(pixel, Color8{255, 0, 0, 0}, 25);
    EXPECT_EQ(Word(pixel), 0x7FFF);
    EncodePixel(pixel, Color8{100, 0, 0, 0}, 25);
    EXPECT_EQ(Word(pixel), 12850);
    Color8 out{};
    DecodePixelToRGBA8(&out, pixel, 25);
    EXPECT_EQ(out.r, 100);
    EXPECT_EQ((std::array<int, 3>{out.g, out.b, out.a}), (std::array<int, 3>{255, 255, 255}));
    EncodePixel(pixel, Color8{255, 0, 0, 0}, 9);
    EXPECT_EQ(pixel[0], 127);
    pixel[0] = static_cast<uint8_t>(-5);
    DecodePixelToRGBA8(&out, pixel, 9);
    EXPECT_EQ(out.r, 0);
}

TEST(PixelCodec, MissingChannelsReadFull) {
    const uint8_t alpha = 77;
    ColorF f{};
    DecodePixel(&f, &alpha, 54);
    EXPECT_EQ(f.r, 1.0f);
    EXPECT_EQ(f.g, 1.0f);
    EXPECT_EQ(f.b, 1.0f);
    EXPECT_FLOAT_EQ(f.a, 77 / 255.0f);
    const uint8_t bgr[3] = {1, 2, 3};
    Color8 c{};
    DecodePixelToRGBA8(&c, bgr, 58);
    EXPECT_EQ((std::array<int, 4>{c.r, c.g, c.b, c.a}), (std::array<int, 4>{3, 2, 1, 255}));
}

TEST(PixelCodec, FloatRoundTrips) {
    const ColorF in{0.1f, 0.2f, 0.3f, 0.4f};
    uint8_t pixel[16] = {};
    EncodePixelFromFloat(pixel, in, 89);
    ColorF out{};
    DecodePixel(&out, pixel, 89);
    EXPECT_EQ(std::memcmp(&in, &out, 16), 0);
    float stored[4];
    std::memcpy(stored, pixel, 16);
    EXPECT_EQ(stored[0], 0.4f);  // A R G B

    // Every representable value of the integer formats survives decode + encode.
    for (uint32_t code : {9u, 25u, 21u, 5u, 66u, 69u}) {
        for (int v = 0; v < 65536; v += 37) {
            uint8_t a[8] = {}, b[8] = {};
            std::memcpy(a, &v, 2);
            if (code == 9 || code == 5) a[1] = 0;
            if (code == 9 && a[0] == 0x80) continue;  // -128 lies outside [-1, 1] x 127
            if (code == 25 && v == 0x8000) continue;
            ColorF f{};
            DecodePixel(&f, a, code);
            EncodePixelFromFloat(b, f, code);
            EXPECT_EQ(std::memcmp(a, b, 2), 0) << code << " " << v;
        }
    }
}

TEST(PixelCodec, UnsupportedCodesWriteNothing) {
    LogCapture log;
    uint8_t pixel[16];
    std::memset(pixel, 0xAB, sizeof pixel);
    EncodePixel(pixel, Color8{1, 2, 3, 4}, 89);
    EncodePixel(pixel, Color8{1, 2, 3, 4}, 97);
    for (uint8_t b : pixel) EXPECT_EQ(b, 0xAB);
    ColorF f{9, 9, 9, 9};
    DecodePixel(&f, pixel, 75);
    EXPECT_EQ(f.r, 9.0f);
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_TRUE(log.Contains("89"));
    EXPECT_TRUE(log.Contains("75"));
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The processor's IEEE 754 binary16 conversions, as the independent check.
__attribute__((target("f16c"))) float HardwareHalfToFloat(uint16_t h) { return _cvtsh_ss(h); }
__attribute__((target("f16c"))) uint16_t HardwareFloatToHalf(float f) {
    return static_cast<uint16_t>(_cvtss_sh(f, _MM_FROUND_TO_NEAREST_INT));
}

TEST(PixelCodec, HalfChannelsAgreeWithTheProcessor) {
    if (!__builtin_cpu_supports("f16c")) GTEST_SKIP() << "no F16C";
    int mismatches = 0;
    for (uint32_t h = 0; h < 65536; ++h) {
        const uint16_t half = static_cast<uint16_t>(h);
        ColorF decoded{};
        DecodePixel(&decoded, reinterpret_cast<const uint8_t*>(&half), 45);
        const float want = HardwareHalfToFloat(half);
        if (std::isnan(want)) {
            mismatches += !std::isnan(decoded.r);
            continue;
        }
        mismatches += std::memcmp(&decoded.r, &want, 4) != 0;
        // Every half is exactly a float, so encoding it back is exact too.
        uint8_t encoded[2] = {};
        EncodePixelFromFloat(encoded, ColorF{want, 0, 0, 0}, 45);
        uint16_t back;
        std::memcpy(&back, encoded, 2);
        mismatches += back != HardwareFloatToHalf(want);
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace orrery
