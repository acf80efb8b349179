// Single-pixel codecs: bit layouts, full intensity for missing channels,
// round trips and the refusal of unsupported codes.
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <immintrin.h>

#include <gtest/gtest.h>

#include "image/pixel_codec.h"
#include "image/texture_format_table.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Copies two bytes into a word, which works at any alignment of the pixel buffer. The expected
// words in these tests assume a little-endian host: bytes 0x31, 0xC6 read as 0xC631.
uint16_t Word(const uint8_t* p) {
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

// Each row writes one byte colour, checks the stored word, then reads it back. Narrowing drops low
// bits and widening repeats the field: for code 66, 200 becomes 200 >> 4 = 12 and returns as 12 x
// 17 = 204. For code 69 the word is 25 << 11 | 25 << 5 | 6 = 0xCB26, and the absent alpha returns
// as 255.
TEST(PixelCodec, PackedSixteenBitLayouts) {
    struct Case {
        Color8 in;
        uint32_t code;
        uint16_t stored;
        // Need not equal the input, because the fields are narrower than eight bits: in the third
        // row red 200 is kept as 25 of 31 and widens to 206.
        Color8 back;
    } cases[] = {
        {{200, 100, 50, 25}, 66, 0xC631, {204, 102, 51, 17}},
        {{200, 100, 50, 25}, 67, 0x1C63, {204, 102, 51, 17}},
        {{200, 100, 50, 25}, 69, 0xCB26, {206, 101, 49, 255}},
        {{17, 34, 51, 68}, 69, 0x1106, {16, 32, 49, 255}},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a pixel left from the row before cannot satisfy the check.
        uint8_t pixel[2] = {};
        EncodePixel(pixel, c.in, c.code);
        EXPECT_EQ(Word(pixel), c.stored) << c.code;
        Color8 out{};
        DecodePixelToRGBA8(&out, pixel, c.code);
        // Channels are widened to int so that a mismatch prints numbers rather than characters.
        EXPECT_EQ((std::array<int, 4>{out.r, out.g, out.b, out.a}),
                  (std::array<int, 4>{c.back.r, c.back.g, c.back.b, c.back.a}))
            << c.code;
    }
}

// One buffer serves all the writes, and each check looks only at the bytes its code writes: two
// for codes 21 and 25, one for code 9. The byte 255 must reach the maximum of each kind: 65535,
// 32767 and 127.
TEST(PixelCodec, IntegerWidths) {
    uint8_t pixel[8] = {};
    EncodePixel(pixel, Color8{255, 0, 0, 0}, 21);
    EXPECT_EQ(Word(pixel), 0xFFFF);
    EncodePixel(pixel, Color8{255, 0, 0, 0}, 25);
    EXPECT_EQ(Word(pixel), 0x7FFF);
    // 100 spread over 16 bits is 100 x 257 = 25700, and half of that fits the 15-bit magnitude:
    // 12850. Scaling gives the same, as 100 / 255 x 32767 = 12849.8 rounds up.
    EncodePixel(pixel, Color8{100, 0, 0, 0}, 25);
    EXPECT_EQ(Word(pixel), 12850);
    Color8 out{};
    // 12850 / 32767 x 255 is just above 100, so the byte survives the trip through the signed
    // channel.
    DecodePixelToRGBA8(&out, pixel, 25);
    EXPECT_EQ(out.r, 100);
    EXPECT_EQ((std::array<int, 3>{out.g, out.b, out.a}), (std::array<int, 3>{255, 255, 255}));
    EncodePixel(pixel, Color8{255, 0, 0, 0}, 9);
    EXPECT_EQ(pixel[0], 127);
    // Stored as 0xFB. A byte result cannot hold a negative value, so it must read as 0 and not as
    // 251.
    pixel[0] = static_cast<uint8_t>(-5);
    DecodePixelToRGBA8(&out, pixel, 9);
    EXPECT_EQ(out.r, 0);
}

// The codec gives absent channels full intensity, colour as well as alpha. ConvertChannel in the
// row converters differs here: it gives colour 0 for the alpha-only layout. A single-pixel read
// and a row conversion of such an image therefore do not agree on colour.
TEST(PixelCodec, MissingChannelsReadFull) {
    const uint8_t alpha = 77;
    ColorF f{};
    DecodePixel(&f, &alpha, 54);
    EXPECT_EQ(f.r, 1.0f);
    EXPECT_EQ(f.g, 1.0f);
    EXPECT_EQ(f.b, 1.0f);
    EXPECT_FLOAT_EQ(f.a, 77 / 255.0f);
    // Blue is stored first, so the last byte is red and the colour reads as 3, 2, 1.
    const uint8_t bgr[3] = {1, 2, 3};
    Color8 c{};
    DecodePixelToRGBA8(&c, bgr, 58);
    EXPECT_EQ((std::array<int, 4>{c.r, c.g, c.b, c.a}), (std::array<int, 4>{3, 2, 1, 255}));
}

// Code 89 stores raw floats, so its round trip must match bit for bit and memcmp needs no
// tolerance. The loop below covers integer layouts, where a decoded value must round back to the
// very field it came from.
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
        // The step is odd, so the low byte passes through all 256 values within 256 steps.
        // One-byte formats are thereby covered in full, and the two-byte ones by 1772 samples
        // spread over their range.
        for (int v = 0; v < 65536; v += 37) {
            uint8_t a[8] = {}, b[8] = {};
            std::memcpy(a, &v, 2);
            // These formats write one byte only, so the second byte of b stays 0. Clearing it in a
            // as well lets the same two-byte comparison serve every code.
            if (code == 9 || code == 5) a[1] = 0;
            if (code == 9 && a[0] == 0x80) continue;  // -128 lies outside [-1, 1] x 127
            // -32768 / 32767 lies just below -1, so encoding clamps it and would store -32767
            // instead.
            if (code == 25 && v == 0x8000) continue;
            ColorF f{};
            DecodePixel(&f, a, code);
            EncodePixelFromFloat(b, f, code);
            EXPECT_EQ(std::memcmp(a, b, 2), 0) << code << " " << v;
        }
    }
}

// One stored pixel of every layout, read both ways, and what each layout
// writes for one byte colour and one float colour. The float colour leaves
// the unit range in both directions, so clamps and signed rounding show.
struct LayoutCase {
    // Passed to the codec as the format code, and the key that CaseOf searches by.
    uint32_t code;
    // Its length doubles as the pixel size of the layout, which tells the tests where the guard
    // bytes begin.
    std::vector<uint8_t> stored;
    Color8 bytes;                     // DecodePixelToRGBA8 of stored
    ColorF floats;                    // DecodePixel of stored
    std::vector<uint8_t> fromBytes;   // EncodePixel of kBytesIn; empty where refused
    std::vector<uint8_t> fromFloats;  // EncodePixelFromFloat of kFloatsIn
};
// All four values differ, so a swapped or repeated channel changes the expected bytes.
constexpr Color8 kBytesIn{200, 100, 50, 25};
// In unsigned channels -0.25 becomes 0. In signed 8-bit ones it becomes -0.25 x 127 - 0.5 =
// -32.25, cut to -32 (0xE0). 1.5 is limited to the maximum in integer channels but kept as 1.5 in
// half and float ones.
constexpr ColorF kFloatsIn{0.8f, -0.25f, 0.5f, 1.5f};
// Guard value for buffer bytes that a call must not write. Tests fill the whole buffer with it
// first and look for it afterwards.
constexpr uint8_t kUntouched = 0xEE;

// Built on the first call and kept until the process ends, so the pointers CaseOf returns into it
// stay valid. Codes 74, 75 and 84 have row layouts in pixel_layouts.h but no entry here, so the
// refusal test below expects the codec to reject them.
const std::vector<LayoutCase>& LayoutCases() {
    // One word can be followed through several kinds. 0x1234 is 4660: unsigned it reads as 4660 /
    // 65535 = 0.0711 and byte 18, signed as 4660 / 32767 = 0.1422 and byte 36. The signed word
    // 0x8000 reads as -1.00003, since float reads are not clamped, and as byte 0.
    static const std::vector<LayoutCase> cases = {
        {5, {0xC8}, {200, 255, 255, 255}, {0.784313738f, 1.0f, 1.0f, 1.0f}, {0xC8}, {0xCC}},
        {6,
         {0xC8, 0x85},
         {200, 133, 255, 255},
         {0.784313738f, 0.521568656f, 1.0f, 1.0f},
         {0xC8, 0x64},
         {0xCC, 0x00}},
        {7,
         {0xC8, 0x85, 0x32},
         {200, 133, 50, 255},
         {0.784313738f, 0.521568656f, 0.196078435f, 1.0f},
         {0xC8, 0x64, 0x32},
         {0xCC, 0x00, 0x80}},
        {8,
         {0xC8, 0x85, 0x32, 0xF0},
         {200, 133, 50, 240},
         {0.784313738f, 0.521568656f, 0.196078435f, 0.941176474f},
         {0xC8, 0x64, 0x32, 0x19},
         {0xCC, 0x00, 0x80, 0xFF}},
        {9, {0xC8}, {0, 255, 255, 255}, {-0.44094488f, 1.0f, 1.0f, 1.0f}, {0x64}, {0x66}},
        {10,
         {0xC8, 0x85},
         {0, 0, 255, 255},
         {-0.44094488f, -0.968503952f, 1.0f, 1.0f},
         {0x64, 0x32},
         {0x66, 0xE0}},
        {11,
         {0xC8, 0x85, 0x32},
         {0, 0, 100, 255},
         {-0.44094488f, -0.968503952f, 0.393700778f, 1.0f},
         {0x64, 0x32, 0x19},
         {0x66, 0xE0, 0x40}},
        {12,
         {0xC8, 0x85, 0x32, 0xF0},
         {0, 0, 100, 0},
         {-0.44094488f, -0.968503952f, 0.393700778f, -0.125984251f},
         {0x64, 0x32, 0x19, 0x0C},
         {0x66, 0xE0, 0x40, 0x7F}},
        {21,
         {0x34, 0x12},
         {18, 255, 255, 255},
         {0.0711070448f, 1.0f, 1.0f, 1.0f},
         {0xC8, 0xC8},
         {0xCC, 0xCC}},
        {22,
         {0x34, 0x12, 0x00, 0x80},
         {18, 128, 255, 255},
         {0.0711070448f, 0.500007629f, 1.0f, 1.0f},
         {0xC8, 0xC8, 0x64, 0x64},
         {0xCC, 0xCC, 0x00, 0x00}},
        {23,
         {0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F},
         {18, 128, 127, 255},
         {0.0711070448f, 0.500007629f, 0.499992371f, 1.0f},
         {0xC8, 0xC8, 0x64, 0x64, 0x32, 0x32},
         {0xCC, 0xCC, 0x00, 0x00, 0x00, 0x80}},
        {24,
         {0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F, 0xCD, 0xAB},
         {18, 128, 127, 171},
         {0.0711070448f, 0.500007629f, 0.499992371f, 0.671107054f},
         {0xC8, 0xC8, 0x64, 0x64, 0x32, 0x32, 0x19, 0x19},
         {0xCC, 0xCC, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF}},
        {25, {0x34, 0x12}, {36, 255, 255, 255}, {0.14221625f, 1.0f, 1.0f, 1.0f}, {0x64, 0x64}, {0x66, 0x66}},
        {26,
         {0x34, 0x12, 0x00, 0x80},
         {36, 0, 255, 255},
         {0.14221625f, -1.00003052f, 1.0f, 1.0f},
         {0x64, 0x64, 0x32, 0x32},
         {0x66, 0x66, 0x00, 0xE0}},
        {27,
         {0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F},
         {36, 0, 255, 255},
         {0.14221625f, -1.00003052f, 1.0f, 1.0f},
         {0x64, 0x64, 0x32, 0x32, 0x19, 0x19},
         {0x66, 0x66, 0x00, 0xE0, 0x00, 0x40}},
        {28,
         {0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F, 0xCD, 0xAB},
         {36, 0, 255, 0},
         {0.14221625f, -1.00003052f, 1.0f, -0.657826483f},
         {0x64, 0x64, 0x32, 0x32, 0x19, 0x19, 0x8C, 0x0C},
         {0x66, 0x66, 0x00, 0xE0, 0x00, 0x40, 0xFF, 0x7F}},
        {45, {0x00, 0x34}, {64, 255, 255, 255}, {0.25f, 1.0f, 1.0f, 1.0f}, {0x46, 0x3A}, {0x66, 0x3A}},
        {46,
         {0x00, 0x34, 0x00, 0xB8},
         {64, 0, 255, 255},
         {0.25f, -0.5f, 1.0f, 1.0f},
         {0x46, 0x3A, 0x46, 0x36},
         {0x66, 0x3A, 0x00, 0xB4}},
        {48,
         {0x00, 0x34, 0x00, 0xB8, 0x00, 0x3A, 0x00, 0x40},
         {64, 0, 191, 255},
         {0.25f, -0.5f, 0.75f, 2.0f},
         {0x46, 0x3A, 0x46, 0x36, 0x46, 0x32, 0x46, 0x2E},
         {0x66, 0x3A, 0x00, 0xB4, 0x00, 0x38, 0x00, 0x3E}},
        {49,
         {0x00, 0x00, 0x80, 0x3E},
         {64, 255, 255, 255},
         {0.25f, 1.0f, 1.0f, 1.0f},
         {0xC9, 0xC8, 0x48, 0x3F},
         {0xCD, 0xCC, 0x4C, 0x3F}},
        {50,
         {0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0xBF},
         {64, 0, 255, 255},
         {0.25f, -0.5f, 1.0f, 1.0f},
         {0xC9, 0xC8, 0x48, 0x3F, 0xC9, 0xC8, 0xC8, 0x3E},
         {0xCD, 0xCC, 0x4C, 0x3F, 0x00, 0x00, 0x80, 0xBE}},
        {51,
         {0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x40, 0x3F},
         {64, 0, 191, 255},
         {0.25f, -0.5f, 0.75f, 1.0f},
         {0xC9, 0xC8, 0x48, 0x3F, 0xC9, 0xC8, 0xC8, 0x3E, 0xC9, 0xC8, 0x48, 0x3E},
         {0xCD, 0xCC, 0x4C, 0x3F, 0x00, 0x00, 0x80, 0xBE, 0x00, 0x00, 0x00, 0x3F}},
        {52,
         {0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x40, 0x3F, 0x00, 0x00, 0x00, 0x40},
         {64, 0, 191, 255},
         {0.25f, -0.5f, 0.75f, 2.0f},
         {0xC9, 0xC8, 0x48, 0x3F, 0xC9, 0xC8, 0xC8, 0x3E, 0xC9, 0xC8, 0x48, 0x3E, 0xC9, 0xC8, 0xC8, 0x3D},
         {0xCD, 0xCC, 0x4C, 0x3F, 0x00, 0x00, 0x80, 0xBE, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0xC0, 0x3F}},
        {54, {0x4D}, {255, 255, 255, 77}, {1.0f, 1.0f, 1.0f, 0.301960796f}, {0x19}, {0xFF}},
        {58,
         {0x01, 0x02, 0x03},
         {3, 2, 1, 255},
         {0.0117647061f, 0.00784313772f, 0.00392156886f, 1.0f},
         {0x32, 0x64, 0xC8},
         {0x80, 0x00, 0xCC}},
        {59,
         {0x01, 0x02, 0x03, 0x04},
         {3, 2, 1, 4},
         {0.0117647061f, 0.00784313772f, 0.00392156886f, 0.0156862754f},
         {0x32, 0x64, 0xC8, 0x19},
         {0x80, 0x00, 0xCC, 0xFF}},
        {66,
         {0x31, 0xC6},
         {204, 102, 51, 17},
         {0.800000012f, 0.400000006f, 0.200000003f, 0.0666666701f},
         {0x31, 0xC6},
         {0x8F, 0xC0}},
        {67,
         {0x63, 0x1C},
         {204, 102, 51, 17},
         {0.800000012f, 0.400000006f, 0.200000003f, 0.0666666701f},
         {0x63, 0x1C},
         {0x08, 0xFC}},
        {69,
         {0x26, 0xCB},
         {206, 101, 49, 255},
         {0.806451619f, 0.396825403f, 0.193548381f, 1.0f},
         {0x26, 0xCB},
         {0x10, 0xC8}},
        {73,
         {0x00, 0x01, 0x01, 0x81},
         {255, 128, 64, 255},
         {1.0f, 0.5f, 0.25f, 1.0f},
         {0x92, 0x93, 0x91, 0x79},
         {0x9A, 0x01, 0x00, 0x7C}},
        {88,
         {0x19, 0xC8, 0x64, 0x32},
         {200, 100, 50, 25},
         {0.784313738f, 0.392156869f, 0.196078435f, 0.0980392173f},
         {0x19, 0xC8, 0x64, 0x32},
         {0xFF, 0xCC, 0x00, 0x80}},
        {89,
         {0xCD, 0xCC, 0xCC, 0x3E, 0xCD, 0xCC, 0xCC, 0x3D, 0xCD, 0xCC, 0x4C, 0x3E, 0x9A, 0x99, 0x99, 0x3E},
         {26, 51, 77, 102},
         {0.100000001f, 0.200000003f, 0.300000012f, 0.400000006f},
         {},
         {0x00, 0x00, 0xC0, 0x3F, 0xCD, 0xCC, 0x4C, 0x3F, 0x00, 0x00, 0x80, 0xBE, 0x00, 0x00, 0x00, 0x3F}},
    };
    return cases;
}

// Null means that the codec has no layout for the code. The tests use this answer to decide
// between expecting a result and expecting a refusal.
const LayoutCase* CaseOf(uint32_t code) {
    for (const LayoutCase& c : LayoutCases())
        if (c.code == code) return &c;
    return nullptr;
}

std::array<int, 4> Channels(const Color8& c) { return {c.r, c.g, c.b, c.a}; }
// Compares floats by bit pattern, which is stricter than ==: 0.0 and -0.0 count as different, and
// an error in the last bit fails.
std::array<uint32_t, 4> Bits(const ColorF& c) {
    return {std::bit_cast<uint32_t>(c.r), std::bit_cast<uint32_t>(c.g), std::bit_cast<uint32_t>(c.b),
            std::bit_cast<uint32_t>(c.a)};
}
// The written pixel, and whether the bytes after it were left alone.
std::vector<uint8_t> Written(const uint8_t* buffer, size_t pixelBytes, bool* restUntouched) {
    *restUntouched = true;
    // 16 is the size of the buffer in each calling test and also the largest pixel. With
    // pixelBytes 0 the loop checks the whole buffer, which is how refused writes are tested.
    for (size_t i = pixelBytes; i < 16; ++i) *restUntouched &= buffer[i] == kUntouched;
    return std::vector<uint8_t>(buffer, buffer + pixelBytes);
}

TEST(PixelCodec, EveryLayoutReadsAndWritesItsChannelsBitForBit) {
    // One capture spans all the layouts, so the final count covers all four calls made for each of
    // them.
    LogCapture log;
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.code);
        Color8 bytes{};
        DecodePixelToRGBA8(&bytes, c.stored.data(), c.code);
        EXPECT_EQ(Channels(bytes), Channels(c.bytes));
        ColorF floats{};
        DecodePixel(&floats, c.stored.data(), c.code);
        EXPECT_EQ(Bits(floats), Bits(c.floats));

        uint8_t pixel[16];
        bool restUntouched = false;
        // The buffer is filled again before each write. Otherwise bytes left by the byte-colour
        // write could pass for the output of the float write.
        std::memset(pixel, kUntouched, sizeof pixel);
        EncodePixel(pixel, kBytesIn, c.code);
        // An empty list marks a refused write. Size 0 then makes Written demand that all 16 bytes
        // still hold the guard value.
        if (c.fromBytes.empty()) {
            EXPECT_EQ(Written(pixel, 0, &restUntouched), c.fromBytes);
        } else {
            EXPECT_EQ(Written(pixel, c.stored.size(), &restUntouched), c.fromBytes);
        }
        EXPECT_TRUE(restUntouched);

        std::memset(pixel, kUntouched, sizeof pixel);
        EncodePixelFromFloat(pixel, kFloatsIn, c.code);
        EXPECT_EQ(Written(pixel, c.stored.size(), &restUntouched), c.fromFloats);
        EXPECT_TRUE(restUntouched);
    }
    EXPECT_EQ(log.Count(), 1u);  // the float-only layout refused the byte colour
    EXPECT_TRUE(log.Contains("format 89 "));
}

// Makes three calls for each code without a table row and expects one report from each.
// EncodePixelFromFloat is left out because it first maps a format code to its storage code; the
// next test covers it.
TEST(PixelCodec, EveryOtherStorageCodeIsRefusedAndLeavesItsOutputAlone) {
    for (uint32_t code = 0; code < 256; ++code) {
        if (CaseOf(code) != nullptr) continue;
        SCOPED_TRACE(code);
        // Created anew for each code, so the count of 3 belongs to this code alone.
        LogCapture log;
        uint8_t pixel[16];
        std::memset(pixel, kUntouched, sizeof pixel);
        // The outputs start with values that are neither zero nor full intensity, so a decoder
        // that clears or fills them before refusing is caught.
        Color8 bytes{1, 2, 3, 4};
        ColorF floats{5, 6, 7, 8};
        DecodePixelToRGBA8(&bytes, pixel, code);
        DecodePixel(&floats, pixel, code);
        EncodePixel(pixel, kBytesIn, code);
        EXPECT_EQ(Channels(bytes), (std::array<int, 4>{1, 2, 3, 4}));
        EXPECT_EQ(Bits(floats), Bits(ColorF{5, 6, 7, 8}));
        bool untouched = false;
        // Called only for the flag; with size 0 the returned vector is empty.
        Written(pixel, 0, &untouched);
        EXPECT_TRUE(untouched);
        EXPECT_EQ(log.Count(), 3u);
        // The space after the number matters: without it, a report about format 89 would also
        // match code 8.
        EXPECT_TRUE(log.Contains("format " + std::to_string(code) + " "));
    }
}

// Float writes take a format code and write its storage layout; a format
// whose storage has no layout is refused under its own code.
TEST(PixelCodec, FloatWritesOfEveryFormatCodeUseItsStorageLayout) {
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code < kTextureFormatCount; ++code) codes.push_back(code);
    codes.insert(codes.end(), {kTextureFormatCount, 1000u, 0xFFFFFFFFu});  // read as entry 0
    int written = 0;
    for (uint32_t code : codes) {
        SCOPED_TRACE(code);
        LogCapture log;
        uint8_t pixel[16];
        std::memset(pixel, kUntouched, sizeof pixel);
        EncodePixelFromFloat(pixel, kFloatsIn, code);
        bool restUntouched = false;
        // The expectation comes from the storage code, while the call above received the format
        // code itself. Several format codes may lead to the same row of the table.
        const LayoutCase* storage = CaseOf(TextureFormat_StorageCode(code));
        if (storage == nullptr) {
            Written(pixel, 0, &restUntouched);
            EXPECT_EQ(log.Count(), 1u);
            // The report must name the code the caller passed, not the storage code it was mapped
            // to.
            EXPECT_TRUE(log.Contains("format " + std::to_string(code) + " "));
        } else {
            EXPECT_EQ(Written(pixel, storage->stored.size(), &restUntouched), storage->fromFloats);
            EXPECT_EQ(log.Count(), 0u);
            ++written;
        }
        EXPECT_TRUE(restUntouched);
    }
    // The table has 32 rows. A count above that shows that some layouts were reached through more
    // than one format code.
    EXPECT_GT(written, static_cast<int>(LayoutCases().size()));  // the sRGB and alias codes too
}

// Covers the three kinds of refusal side by side: a byte colour for the float-only code 89, a
// write with code 97, and a read with code 75. Each leaves its output as it was and adds one
// report.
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
// The target attribute allows the F16C instruction in this function alone, whatever the build
// flags. It may run only after the processor check in the test, or it would fault on a processor
// without the feature.
__attribute__((target("f16c"))) uint16_t HardwareFloatToHalf(float f) {
    return static_cast<uint16_t>(_cvtss_sh(f, _MM_FROUND_TO_NEAREST_INT));
}

// Walks through all 65536 half patterns, including subnormals, infinities and both zeros, and
// compares each result with the hardware instruction.
TEST(PixelCodec, HalfChannelsAgreeWithTheProcessor) {
    if (!__builtin_cpu_supports("f16c")) GTEST_SKIP() << "no F16C";
    // Mismatches are counted and checked once at the end, so a broken conversion gives one failure
    // rather than thousands.
    int mismatches = 0;
    for (uint32_t h = 0; h < 65536; ++h) {
        const uint16_t half = static_cast<uint16_t>(h);
        ColorF decoded{};
        DecodePixel(&decoded, reinterpret_cast<const uint8_t*>(&half), 45);
        const float want = HardwareHalfToFloat(half);
        // Only being NaN is compared, not the payload bits. The encode step is skipped for these
        // patterns too.
        if (std::isnan(want)) {
            mismatches += !std::isnan(decoded.r);
            continue;
        }
        // Compares bits and not values, so a lost sign on -0.0 counts as a mismatch.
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
