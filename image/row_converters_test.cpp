// Row converters of the pixel converter matrix: value rules per channel kind,
// the named exceptions, and independent checks of the half, 8-bit and
// shared-exponent conversions.
#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/numeric/half_float.h"
#include "image/conversion_chain.h"
#include "image/pack_rgb9e5.h"
#include "image/pixel_converter_matrix.h"
#include "image/row_converters.h"
#include "image/texture_format_table.h"

namespace orrery {
namespace {

// FloatToHalf takes its input by address; this wrapper lets the tests pass literals and
// expressions.
uint16_t FloatToHalfValue(float f) { return FloatToHalf(&f); }

using Bytes = std::vector<uint8_t>;

// Copies the values as they lie in memory, so multi-byte values appear in host order: on x86,
// U16({0x1234}) is the bytes 0x34, 0x12. The byte-sized formats in the tables are written in
// channel order, the packed ones as whole words.
template <class T>
Bytes Raw(std::initializer_list<T> values) {
    Bytes out(values.size() * sizeof(T));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes. The "count 0" case comes through here.
    if (!out.empty()) std::memcpy(out.data(), values.begin(), out.size());
    return out;
}
Bytes U8(std::initializer_list<uint8_t> v) { return Raw(v); }
Bytes S8(std::initializer_list<int8_t> v) { return Raw(v); }
Bytes U16(std::initializer_list<uint16_t> v) { return Raw(v); }
Bytes S16(std::initializer_list<int16_t> v) { return Raw(v); }
Bytes U32(std::initializer_list<uint32_t> v) { return Raw(v); }
Bytes F32(std::initializer_list<float> v) { return Raw(v); }

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fills output buffers before a conversion, so a byte written past the row shows up as a changed
// value. A stray write of exactly this value would go unnoticed.
constexpr uint8_t kGuard = 0xCD;

// Describes an unscaled row: the source width equals the number of pixels to write, and fields not
// set here stay zero. The pixel sizes are narrowed to eight bits, which is ample for the widest
// layout used, 16 bytes for RGBA32F.
RowScaleJob RowJob(const uint8_t* src, uint8_t* dst, uint32_t srcBytes, uint32_t dstBytes, uint64_t count) {
    RowScaleJob job{};
    job.src = src;
    job.dst = dst;
    job.srcPixelBytes = static_cast<uint8_t>(srcBytes);
    job.dstPixelBytes = static_cast<uint8_t>(dstBytes);
    job.count = count;
    job.srcWidth = count;
    return job;
}

// Converts `pixels` pixels through the direct cell; the destination sits in
// an exactly sized buffer followed by guard bytes that must stay untouched,
// and the source in an exactly sized heap block (so ASan sees any over-read).
Bytes ConvertDirect(uint32_t srcCode, uint32_t dstCode, const Bytes& src) {
    // Comes before the lookup here, as in the other tests that read the converter matrix.
    PixelConverters_InitOnce();
    const RowConverter converter = RowConverterFor(srcCode, dstCode);
    EXPECT_TRUE(RowConverter_Exists(converter)) << srcCode << " -> " << dstCode;
    // The ASSERT macros need a function returning void, so a missing cell is reported by the
    // EXPECT above and then left by hand, before the converter could be called. The caller gets an
    // empty result.
    if (!RowConverter_Exists(converter)) return {};
    const uint32_t srcBytes = TextureFormat_PixelBytes(srcCode);
    const uint32_t dstBytes = TextureFormat_PixelBytes(dstCode);
    // The pixel count follows from the input size, so a case must supply whole pixels; leftover
    // bytes would be ignored by the division. Empty input gives 0 pixels and an output made of the
    // 16 guard bytes alone.
    const size_t pixels = src.size() / srcBytes;
    std::vector<uint8_t> input(src);
    Bytes out(pixels * dstBytes + 16, kGuard);
    const RowScaleJob job = RowJob(input.data(), out.data(), srcBytes, dstBytes, pixels);
    RowConverter_Call(converter, &job);
    for (size_t i = pixels * dstBytes; i < out.size(); ++i)
        EXPECT_EQ(out[i], kGuard) << "byte written past the row";
    // Drops the guard bytes once they are checked, so callers can compare the result with an
    // expected row of exact length.
    out.resize(pixels * dstBytes);
    return out;
}

// One row conversion: input may hold several pixels, and expected holds the same number in the
// destination layout. For example, the R8S to ARGB8 case turns four source bytes into sixteen.
struct ConversionCase {
    const char* what;
    uint32_t src;
    uint32_t dst;
    Bytes input;
    Bytes expected;
};

// Codes: 88 ARGB8, 54 A8, 69 RGB565, 7 RGB8, 67 ARGB4444, 58 BGR8, 66 RGBA4444,
// 59 BGRA8, 8 RGBA8, 5 R8, 6 RG8, 21 R16, 49 R32F, 50 RG32F, 51 RGB32F,
// 52 RGBA32F, 89 ARGB32F, 45 R16F, 46 RG16F, 48 RGBA16F, 73 RGB9E5,
// 74 R11G11B10F, 84 X2RGB10, 75 A2BGR10, 22 RG16, 23 RGB16, 24 RGBA16,
// 25..28 R16S..RGBA16S, 9..12 R8S..RGBA8S.
const ConversionCase kIntegerCases[] = {
    {"R8 fills G and B", 5, 88, U8({0x40}), U8({0xFF, 0x40, 0xFF, 0xFF})},
    {"RG8 fills B", 6, 88, U8({1, 2}), U8({0xFF, 1, 2, 0xFF})},
    {"A8 gives no colour", 54, 88, U8({0x40}), U8({0x40, 0, 0, 0})},
    {"ARGB8 to A8 keeps alpha", 88, 54, U8({7, 1, 2, 3}), U8({7})},
    {"ARGB8 to RGBA8 reorders", 88, 8, U8({4, 1, 2, 3, 8, 5, 6, 7}), U8({1, 2, 3, 4, 5, 6, 7, 8})},
    {"BGRA8 to RGBA8 reorders", 59, 8, U8({3, 2, 1, 4}), U8({1, 2, 3, 4})},
    {"RGB8 to ARGB8 fills alpha", 7, 88, U8({1, 2, 3}), U8({0xFF, 1, 2, 3})},
    {"R16 to ARGB8 is grey", 21, 88, U16({0x8080}), U8({0xFF, 0x80, 0x80, 0x80})},
    {"R16 to ARGB8 full scale", 21, 88, U16({65535}), U8({0xFF, 0xFF, 0xFF, 0xFF})},
    {"R16S to ARGB8 red only", 25, 88, S16({32767}), U8({0xFF, 0xFF, 0xFF, 0xFF})},
    {"R16S to ARGB8 half scale", 25, 88, S16({16384}), U8({0xFF, 128, 0xFF, 0xFF})},
    {"ARGB8 to RGBA16S colour and alpha", 88, 28, U8({255, 255, 0, 1}), S16({32640, 0, 128, 32767})},
    {"R8S to ARGB8 doubles", 9, 88, S8({127, 64, -1, -128}),
     U8({0xFF, 254, 0xFF, 0xFF, 0xFF, 128, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF})},
    {"R8S to R16S widens", 9, 25, S8({1, -1, 127, -127, 0}), S16({259, -258, 32767, -32766, 0})},
    {"R8S -128 to R16S saturates", 9, 25, S8({-128}), S16({-32768})},
    {"R16S to R16 doubles", 25, 21, S16({-5, 16384, 32767}), U16({0, 32768, 65534})},
    {"R16S to R8S rounds", 25, 9, S16({32767, -32767, 16384, -16384}), S8({127, -127, 64, -64})},
    {"R8S to R16 through doubling", 9, 21, S8({127, -3}), U16({254 * 257, 0})},
    {"ARGB8 to RGB565 keeps top bits", 88, 69, U8({0, 0xFF, 0x84, 0x0F}),
     U16({static_cast<uint16_t>((0x1F << 11) | ((0x84 >> 2) << 5) | (0x0F >> 3))})},
    {"RGB565 white to ARGB8", 69, 88, U16({0xFFFF}), U8({0xFF, 0xFF, 0xFF, 0xFF})},
    {"RGB565 to ARGB8 replicates", 69, 88, U16({static_cast<uint16_t>((0x10 << 11) | (0x20 << 5) | 0x01)}),
     U8({0xFF, (0x10 << 3) | (0x10 >> 2), (0x20 << 2) | (0x20 >> 4), (0x01 << 3) | (0x01 >> 2)})},
    {"RGB565 to R16S shifts", 69, 25, U16({0x1F << 11}), S16({31744})},
    {"RGB565 to R16 replicates", 69, 21, U16({0x1F << 11}), U16({65535})},
    {"RGB565 to R8S shifts", 69, 9, U16({0x1F << 11}), S8({124})},
    {"ARGB4444 to RGB565 replicates", 67, 69, U16({0xF8C1}),
     U16({static_cast<uint16_t>((0x11 << 11) | (0x33 << 5) | 0x02)})},
    {"ARGB8 to ARGB4444 top bits", 88, 67, U8({0xAB, 0xCD, 0xEF, 0x12}), U16({0xACE1})},
    {"RGB8 to ARGB4444 fills alpha", 7, 67, U8({0xFF, 0, 0x80}), U16({0xFF08})},
    {"A2BGR10 alpha", 75, 8,
     U32({0u << 30 | 0x3FF, 1u << 30 | (0x200u << 10), 2u << 30 | (0x100u << 20), 3u << 30}),
     U8({0xFF, 0, 0, 0, 0, 0x80, 0, 85, 0, 0, 0x40, 170, 0, 0, 0, 255})},
    {"X2RGB10 ignores the top bits", 84, 88, U32({0xC0000000u | (0x3FFu << 20) | (0x200u << 10) | 0x004}),
     U8({0xFF, 0xFF, 0x80, 0x01})},
    {"RGB16S to RGBA8S fills alpha", 27, 12, S16({0, 0, 0}), S8({0, 0, 0, 127})},
    {"RGB16 to RGBA16 fills alpha", 23, 24, U16({1, 2, 3}), U16({1, 2, 3, 65535})},
    {"RG16S to RGB565 fills blue", 26, 69, S16({0, 0}), U16({0x1F})},
    {"RG16 to RG16 copies", 22, 22, U32({0xDEADBEEF}), U32({0xDEADBEEF})},
    {"R16 to RGBA16S halves", 21, 28, U16({65535}), S16({32767, 32767, 32767, 32767})},
    {"RGBA16 to RGB565 rounds through float", 24, 69, U16({32768, 65535, 0, 0}),
     U16({static_cast<uint16_t>((16 << 11) | (63 << 5) | 0)})},
    {"count 0 writes nothing", 88, 8, U8({}), U8({})},
};

// Worked values for this table. R32F 0.5 to 8 bits is 127.5, which rounds to 128; 1.5 clamps to
// 255, while -0.25 and NaN give 0. An RGB9E5 channel is mantissa x 2^(exponent - 24), so mantissa
// 256 with exponent 15 is 256 / 512 = 0.5. Encoding 1.0, 0.5, 0.25 needs exponent 16, where a step
// is 1/256, hence mantissas 256, 128 and 64; the alpha of 7.0 is dropped.
const ConversionCase kFloatCases[] = {
    {"R32F to ARGB8", 49, 88, F32({0.5f, 1.5f, -0.25f, kNaN}),
     U8({0xFF, 128, 0xFF, 0xFF, 0xFF, 255, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF})},
    {"R32F to R8S", 49, 9, F32({-1.0f, -0.5f, 0.5f, kInf, -kInf, kNaN}), S8({-127, -64, 64, 127, -127, 0})},
    {"R32F to R16S", 49, 25, F32({0.5f, -1.0f}), S16({16384, -32767})},
    {"R32F to R16F", 49, 45, F32({1.0f, -2.0f, 1.0e6f, 65504.0f}), U16({0x3C00, 0xC000, 0x7C00, 0x7BFF})},
    {"R32F to R16 clamps", 49, 21, F32({2.0f, -1.0f, 0.5f}), U16({65535, 0, 32768})},
    {"RG16F to RGBA16F fills", 46, 48, U16({0x1234, 0x5678}), U16({0x1234, 0x5678, 0x3C00, 0x3C00})},
    {"R16F to ARGB8 fills", 45, 88, U16({0x3800}), U8({0xFF, 128, 0xFF, 0xFF})},
    {"A8 to RGBA32F", 54, 52, U8({51}), F32({0.0f, 0.0f, 0.0f, 51.0f * (1.0f / 255.0f)})},
    {"RGB565 to RGBA32F fills alpha", 69, 52, U16({0xFFFF}), F32({1.0f, 1.0f, 1.0f, 1.0f})},
    {"RGBA8S to RGBA32F keeps -128 below -1", 12, 52, S8({-128, 127, 0, -127}),
     F32({-128.0f * (1.0f / 127.0f), 1.0f, 0.0f, -1.0f})},
    {"ARGB32F to RGBA32F moves alpha last", 89, 52, F32({4, 1, 2, 3}), F32({1, 2, 3, 4})},
    {"RGBA32F to ARGB32F moves alpha first", 52, 89, F32({1, 2, 3, 4}), F32({4, 1, 2, 3})},
    {"R32F to RGBA32F fills one", 49, 52, F32({-3.0f}), F32({-3.0f, 1.0f, 1.0f, 1.0f})},
    {"ARGB8 to RG16F", 88, 46, U8({0, 255, 0, 9}), U16({0x3C00, 0x0000})},
    {"R16 to R32F", 21, 49, U16({65535, 0}), F32({1.0f, 0.0f})},
    {"RGBA32F to RGBA4444", 52, 66, F32({1.0f, 0.0f, 0.5f, 2.0f}), U16({0xF08F})},
    {"RGB32F to RGB8S", 51, 11, F32({-2.0f, 1.0f, 0.25f}), S8({-127, 127, 32})},
    // RGB9E5 (73) and R11G11B10F (74)
    {"RGB9E5 zero", 73, 52, U32({0}), F32({0.0f, 0.0f, 0.0f, 1.0f})},
    {"RGB9E5 mantissa 256 exponent 15", 73, 52, U32({256u | (15u << 27)}), F32({0.5f, 0.0f, 0.0f, 1.0f})},
    {"RGB9E5 to ARGB8", 73, 88, U32({256u | (256u << 9) | (16u << 27)}), U8({0xFF, 0xFF, 0xFF, 0})},
    {"RGBA32F to RGB9E5", 52, 73, F32({1.0f, 0.5f, 0.25f, 7.0f}),
     U32({256u | (128u << 9) | (64u << 18) | (16u << 27)})},
    {"RGB9E5 negatives and NaN encode as 0", 52, 73, F32({-1.0f, kNaN, 0.25f, 0.0f}),
     U32({(256u << 18) | (14u << 27)})},
    {"RGB9E5 mantissa rounding to 512 bumps the exponent", 52, 73, F32({0.99999f, 0.0f, 0.0f, 0.0f}),
     U32({256u | (16u << 27)})},
    {"ARGB8 white to RGB9E5", 88, 73, U8({0, 255, 255, 255}),
     U32({256u | (256u << 9) | (256u << 18) | (16u << 27)})},
    {"ARGB8 white to R11G11B10F", 88, 74, U8({0, 255, 255, 255}),
     U32({0x3C0u | (0x3C0u << 11) | (0x1E0u << 22)})},
    {"RGBA8 black to R11G11B10F", 8, 74, U8({0, 0, 0, 255}), U32({0})},
    {"R11G11B10F to RGBA8 writes alpha 0", 74, 8, U32({(15u << 6) | ((15u << 6) << 11) | ((15u << 5) << 22)}),
     U8({255, 255, 255, 0})},
    {"R11G11B10F to BGRA8", 74, 59, U32({15u << 6}), U8({0, 0, 255, 0})},
    {"R11G11B10F to ARGB32F", 74, 89, U32({15u << 6}), F32({1.0f, 1.0f, 0.0f, 0.0f})},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ConversionCase. Without it, a failing parameter would be printed as a raw byte dump.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.what; }

// Parameterised fixture with no state of its own; both case tables feed the one test body, so a
// new row in either table becomes a test without further code.
class RowConverterCases : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(RowConverterCases, WritesTheExpectedBytes) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(ConvertDirect(c.src, c.dst, c.input), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Integer, RowConverterCases, ::testing::ValuesIn(kIntegerCases));
INSTANTIATE_TEST_SUITE_P(FloatAndPacked, RowConverterCases, ::testing::ValuesIn(kFloatCases));

// A half is NaN when its five exponent bits are all set and its mantissa is not zero; with a zero
// mantissa it would be infinity. The payload is left open, but the sign of the second input must
// survive.
TEST(FloatRowConverters, NaNStaysNaNInHalf) {
    const Bytes out = ConvertDirect(49, 45, F32({kNaN, -kNaN}));
    uint16_t h[2];
    std::memcpy(h, out.data(), 4);
    for (uint16_t v : h) {
        EXPECT_EQ(v & 0x7C00, 0x7C00);
        EXPECT_NE(v & 0x03FF, 0);
    }
    EXPECT_EQ(h[1] & 0x8000, 0x8000);
}

// Every integer and float -> 8-bit conversion of an 8-bit value is exact.
TEST(FloatRowConverters, EightBitRoundTripsThroughFloat) {
    Bytes argb(256 * 4);
    // Puts each value in the red byte, which follows alpha in ARGB8; the other channels stay 0.
    // Red is the first float of an RGBA32F pixel, so value 128 goes in at byte 513 and is read
    // back from byte 2048 of the float row.
    for (int v = 0; v < 256; ++v) argb[v * 4 + 1] = static_cast<uint8_t>(v);
    const Bytes floats = ConvertDirect(88, 52, argb);
    for (int v = 0; v < 256; ++v) {
        float r;
        std::memcpy(&r, floats.data() + v * 16, 4);
        EXPECT_NEAR(r, v / 255.0, 1e-7) << v;
    }
    const Bytes back = ConvertDirect(52, 88, floats);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(back[v * 4 + 1], v);
}

TEST(IntegerRowConverters, PackedFieldsMatchExactFormulas) {
    Bytes rgb565(65536 * 2);
    // Makes pixel number w hold the word w, so the source fields can be recomputed below from the
    // index alone. Copying two bytes of a 32-bit value takes its low half only on a little-endian
    // machine.
    for (uint32_t w = 0; w < 65536; ++w) std::memcpy(rgb565.data() + 2 * w, &w, 2);
    const Bytes argb = ConvertDirect(69, 88, rgb565);
    const Bytes floats = ConvertDirect(69, 52, rgb565);
    // The conversion covers all 65536 words, the comparison every seventh. Each red, green and
    // blue field value is still met, since a run of 32 consecutive words, the shortest that holds
    // one green value, contains a multiple of 7, and the low five bits cycle through all 32
    // values.
    for (uint32_t w = 0; w < 65536; w += 7) {
        const uint32_t r = w >> 11, g = (w >> 5) & 63, b = w & 31;
        // bit replication written as a multiply: v x (2^n + 1) >> (2n - 8)
        EXPECT_EQ(argb[w * 4 + 1], (r * 33) >> 2);
        // For green 32 this is 32 x 65 = 2080, shifted right by 4 to 130, the same as (32 << 2) |
        // (32 >> 4).
        EXPECT_EQ(argb[w * 4 + 2], (g * 65) >> 4);
        EXPECT_EQ(argb[w * 4 + 3], (b * 33) >> 2);
        float f[4];
        std::memcpy(f, floats.data() + w * 16, 16);
        EXPECT_NEAR(f[0], r / 31.0, 1e-7);
        EXPECT_NEAR(f[1], g / 63.0, 1e-7);
        EXPECT_NEAR(f[2], b / 31.0, 1e-7);
    }
}

// The target attribute permits the F16C instruction in this function alone, so the rest of the
// file needs no such build flag. Callers must check the processor first, or the instruction
// faults.
__attribute__((target("f16c"))) float HardwareHalfToFloat(uint16_t h) { return _cvtsh_ss(h); }
// Rounds to nearest with ties to even, which is where it can differ from FloatToHalf.
__attribute__((target("f16c"))) uint16_t HardwareFloatToHalf(float f) {
    return static_cast<uint16_t>(_cvtss_sh(f, _MM_FROUND_TO_NEAREST_INT));
}

TEST(HalfConversion, HalfToFloatMatchesF16COverAllHalves) {
    if (!__builtin_cpu_supports("f16c")) GTEST_SKIP() << "no F16C on this processor";
    for (uint32_t h = 0; h < 65536; ++h) {
        // Compares bit patterns instead of floats: -0.0 equals 0.0 as a float, and NaN equals
        // nothing, so float comparison would hide one difference and reject valid matches.
        const uint32_t ours = std::bit_cast<uint32_t>(HalfToFloat(h));
        const uint32_t theirs = std::bit_cast<uint32_t>(HardwareHalfToFloat(static_cast<uint16_t>(h)));
        if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0) {
            // NaN: the hardware sets the quiet bit, ours keeps the mantissa as it is.
            EXPECT_EQ(ours | 0x400000u, theirs) << h;
        } else {
            EXPECT_EQ(ours, theirs) << h;
        }
    }
}

TEST(HalfConversion, FloatToHalfMatchesF16CExceptTies) {
    if (!__builtin_cpu_supports("f16c")) GTEST_SKIP() << "no F16C on this processor";
    std::mt19937 random(11);
    int ties = 0;
    for (int i = 0; i < 2000000; ++i) {
        // Raw 32-bit patterns cover subnormals, infinities and NaN as well. Half of the draws then
        // get a biased exponent of 100 to 144, that is 2^-27 to 2^17, which reaches from below the
        // smallest half step, 2^-24, to beyond the largest finite half, 65504.
        uint32_t bits = random();
        // Bias the sample towards the exponents halves represent.
        if (i % 2 == 0) bits = (bits & 0x807FFFFFu) | ((100u + random() % 45u) << 23);
        // A normal half drops the low 13 of the 23 float mantissa bits. This clears bits 0 to 11
        // and leaves bit 12 as drawn: if set, the value is exactly halfway between two normal
        // halves; if clear, it is exactly representable. Multiples of 16 are even, so these
        // samples also have the narrowed exponent.
        if (i % 16 == 0) bits &= 0xFFFFE000u | (1u << 12);  // exact ties
        const float f = std::bit_cast<float>(bits);
        const uint16_t ours = FloatToHalfValue(f);
        const uint16_t theirs = HardwareFloatToHalf(f);
        // NaN has to leave the loop here, because the payloads may differ and the midpoint check
        // below cannot hold for it.
        if (std::isnan(f)) {
            EXPECT_TRUE(std::isnan(HalfToFloat(ours))) << bits;
            continue;
        }
        if (ours == theirs) continue;
        // A tie: f lies exactly halfway; ours rounds away from zero.
        const double a = HalfToFloat(ours), b = HalfToFloat(theirs);
        // The only difference accepted is a tie, so f must be the exact midpoint of both answers;
        // double holds that sum without rounding. For 1 + 2^-11 the neighbours are 0x3C00 and
        // 0x3C01: the hardware picks the even 0x3C00, ours the larger 0x3C01. ASSERT stops at the
        // first other mismatch instead of reporting up to two million.
        ASSERT_EQ((a + b) / 2, static_cast<double>(f)) << std::hex << bits;
        EXPECT_GT(std::fabs(a), std::fabs(b));
        ++ties;
    }
    // Proves that the sample reached the tie branch; otherwise the rounding rule would pass
    // untested.
    EXPECT_GT(ties, 0);
}

TEST(HalfConversion, EdgeValues) {
    EXPECT_EQ(FloatToHalfValue(1.0f), 0x3C00);
    EXPECT_EQ(FloatToHalfValue(-2.0f), 0xC000);
    EXPECT_EQ(FloatToHalfValue(-0.0f), 0x8000);
    // 65520 lies halfway between 65504, the largest finite half, and 65536, the next step, so
    // rounding away from zero gives infinity.
    EXPECT_EQ(FloatToHalfValue(65520.0f), 0x7C00);
    EXPECT_EQ(FloatToHalfValue(-kInf), 0xFC00);
    // 2^-24 is the smallest positive half. 2^-25 is exactly half of it and rounds up to 1, while
    // 2^-26 is only a quarter of it and becomes 0.
    EXPECT_EQ(FloatToHalfValue(std::ldexp(1.0f, -24)), 0x0001);
    EXPECT_EQ(FloatToHalfValue(std::ldexp(1.0f, -25)), 0x0001);
    EXPECT_EQ(FloatToHalfValue(std::ldexp(1.0f, -26)), 0x0000);
    // Compared as bits, since a lost sign would still pass as a float: -0.0 == 0.0.
    EXPECT_EQ(std::bit_cast<uint32_t>(HalfToFloat(0x8000)), 0x80000000u);
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x7C00), kInf);
}

// The shared-exponent encoding as the published texture-format extension
// defines it, in double precision (N = 9 mantissa bits, B = 15, Emax = 31).
uint32_t ReferenceRgb9e5(const float rgb[3]) {
    // The largest encodable channel, 511/512 x 65536 = 65408. Larger inputs, infinity included,
    // are clamped to it; negatives and NaN become 0.
    const double maxValue = 511.0 / 512.0 * std::ldexp(1.0, 16);
    double c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::isnan(rgb[i]) ? 0.0 : std::max(0.0, std::min(maxValue, double(rgb[i])));
    const double maxC = std::max({c[0], c[1], c[2]});
    const double expPrime = std::max(-16.0, maxC > 0 ? std::floor(std::log2(maxC)) : -1000.0) + 1 + 15;
    const double maxS = std::floor(maxC / std::ldexp(1.0, int(expPrime) - 15 - 9) + 0.5);
    // Rounding can push the largest mantissa to 512, which needs ten bits and would spill into the
    // next field. With 0.99999 the first exponent is 15 and 511.995 rounds to 512, so the exponent
    // becomes 16 and the mantissa is computed again below as 256.
    const int expShared = maxS == 512 ? int(expPrime) + 1 : int(expPrime);
    uint32_t out = uint32_t(expShared) << 27;
    for (int i = 0; i < 3; ++i)
        out |= uint32_t(std::floor(c[i] / std::ldexp(1.0, expShared - 15 - 9) + 0.5)) << (9 * i);
    return out;
}

TEST(SharedExponent, EncodeMatchesTheReferenceAlgorithm) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> mantissa(0.0f, 1.0f);
    // With up to 5 subtracted per channel below, exponents run from -35 to 17. That takes in
    // colours too small to encode, colours above the 65408 limit, and channels of unequal size
    // sharing one exponent.
    std::uniform_int_distribution<int> exponent(-30, 17);
    for (int i = 0; i < 200000; ++i) {
        float rgb[4];
        const int e = exponent(random);
        for (int c = 0; c < 3; ++c) rgb[c] = std::ldexp(mantissa(random), e - static_cast<int>(random() % 6));
        rgb[3] = 0;
        uint8_t pixel[4];
        PackRGB9E5(rgb, pixel);
        uint32_t ours;
        std::memcpy(&ours, pixel, 4);
        ASSERT_EQ(ours, ReferenceRgb9e5(rgb)) << rgb[0] << " " << rgb[1] << " " << rgb[2];
    }
}

TEST(SharedExponent, DecodeMatchesTheDefinition) {
    std::mt19937 random(5);
    Bytes words(4096 * 4);
    // Random bytes give words with any exponent and any mantissas, including ones the encoder
    // would not choose, such as a small mantissa beside a large exponent.
    for (auto& b : words) b = static_cast<uint8_t>(random());
    const Bytes floats = ConvertDirect(73, 52, words);
    for (int i = 0; i < 4096; ++i) {
        uint32_t w;
        std::memcpy(&w, words.data() + 4 * i, 4);
        float f[4];
        std::memcpy(f, floats.data() + 16 * i, 16);
        // The 24 is the exponent bias of 15 plus the 9 mantissa bits. Nine bits times a power of
        // two fits a float exactly, so the comparison needs no tolerance. Alpha has no field in
        // the word and must read as 1.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(double(f[c]), ((w >> (9 * c)) & 511) * std::ldexp(1.0, int(w >> 27) - 24)) << i;
        EXPECT_EQ(f[3], 1.0f);
    }
}

// Every cell: a row of 37 pixels gives the bytes of 37 one-pixel rows, and
// touches nothing past its last pixel (vector paths included).
TEST(RowConverters, LongRowsEqualPixelByPixel) {
    PixelConverters_InitOnce();
    std::mt19937 random(7);
    int cells = 0;
    // Source and destination run over the same codes, so a conversion of a format to itself is
    // covered wherever the matrix has a cell for it.
    for (uint32_t s = 1; s < 152; ++s)
        for (uint32_t d = 1; d < 152; ++d) {
            const RowConverter converter = RowConverterFor(s, d);
            if (!RowConverter_Exists(converter)) continue;
            ++cells;
            const uint32_t sb = TextureFormat_PixelBytes(s), db = TextureFormat_PixelBytes(d);
            // 37 is not a multiple of 4, 8 or 16, so a loop working in groups of those sizes is
            // left with pixels to finish singly.
            constexpr uint64_t kPixels = 37;
            std::vector<uint8_t> src(kPixels * sb);
            for (auto& b : src) b = static_cast<uint8_t>(random());
            std::vector<uint8_t> whole(kPixels * db + 16, kGuard), single(kPixels * db, kGuard);
            const RowScaleJob job = RowJob(src.data(), whole.data(), sb, db, kPixels);
            RowConverter_Call(converter, &job);
            for (uint64_t i = 0; i < kPixels; ++i) {
                // Copies the whole job and moves only the two pointers and the count. Row and
                // single pixels thus share the same source bytes, and the results are compared as
                // bytes, so NaN payloads must agree too.
                RowScaleJob one = job;
                one.src = src.data() + i * sb;
                one.dst = single.data() + i * db;
                one.count = 1;
                RowConverter_Call(converter, &one);
            }
            for (size_t i = kPixels * db; i < whole.size(); ++i)
                ASSERT_EQ(whole[i], kGuard) << s << " -> " << d;
            whole.resize(kPixels * db);
            EXPECT_EQ(whole, single) << s << " -> " << d;
        }
    // The sum of the three pair lists declared in row_converters.h: 214 + 108 + 12. Adding or
    // removing a pair means changing this number; it also keeps the loop from passing with cells
    // silently skipped.
    EXPECT_EQ(cells, 334);
}

TEST(FloatRowConverters, FastPathEqualsScalarBytes) {
    PixelConverters_InitOnce();
    // Matrix positions use pixel format ids that start at 1, hence the subtractions, with one
    // block of kPixelFormatIdLimit cells per source id. They are not the texture format codes 49
    // and 88 used elsewhere here.
    const PixelConverterCell& cell = PixelConverterMatrix[(13 - 1) * kPixelFormatIdLimit + (1 - 1)];
    // Confirms that the indices hit the intended cell before its function pointers are called.
    ASSERT_EQ(cell.fastRowFn, &ConvertRowR32FToARGB8Fast);
    std::mt19937 random(3);
    const float specials[] = {kNaN, -kNaN, kInf, -kInf, -0.0f, 0.0f, 1.0f, 0.998f, 1e-30f, -1e30f};
    // Steps by 4 because the fast path converts only whole groups of four; other lengths would
    // leave its last pixels unwritten. Length 0 must write nothing.
    for (int length = 0; length <= 64; length += 4) {
        std::vector<float> row(length);
        // Each third value is a special one. The others add a number from -0.5 to 1.5 to a random
        // bit pattern, which is multiplied by 0 at even positions; these therefore stay near the 0
        // to 1 range unless the pattern was infinite or NaN.
        for (int i = 0; i < length; ++i)
            row[i] = i % 3 == 0
                         ? specials[random() % std::size(specials)]
                         : std::bit_cast<float>(static_cast<uint32_t>(random())) * (i % 2 ? 1.0f : 0.0f) +
                               std::uniform_real_distribution<float>(-0.5f, 1.5f)(random);
        std::vector<uint8_t> fast(length * 4 + 8, kGuard), scalar(length * 4 + 8, kGuard);
        RowScaleJob job = RowJob(reinterpret_cast<const uint8_t*>(row.data()), fast.data(), 4, 4, length);
        cell.fastRowFn(&job);
        // Reuses the job with only the destination changed, so both functions see the same input.
        // The buffers are compared with their 8 guard bytes included, so an overrun by one of the
        // two also counts as a difference.
        job.dst = scalar.data();
        cell.rowFn(&job);
        EXPECT_EQ(fast, scalar) << length;
    }
}

}  // namespace
}  // namespace orrery
