#include "core/numeric/half_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orrery {
namespace {

TEST(HalfFloatTest, SpecialValues) {
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x03FF), std::ldexp(1023.0f, -24));
    EXPECT_EQ(HalfToFloat(0x0400), std::ldexp(1.0f, -14));
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(HalfToFloat(0x7C00), std::numeric_limits<float>::infinity());
    EXPECT_EQ(HalfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
    const float negativeZero = HalfToFloat(0x8000);
    EXPECT_EQ(negativeZero, 0.0f);
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(std::bit_cast<uint32_t>(HalfToFloat(0x0000)), 0u);
}

// Every half against the compiler's own binary16 type, bit for bit (not-a-
// number payloads included).
TEST(HalfFloatTest, AllHalvesMatchTheIeeeRule) {
    for (uint32_t h = 0; h <= 0xFFFF; ++h) {
        const _Float16 reference = std::bit_cast<_Float16>(static_cast<uint16_t>(h));
        const float expected = static_cast<float>(reference);
        const float actual = HalfToFloat(static_cast<uint16_t>(h));
        if (std::isnan(expected)) {
            ASSERT_TRUE(std::isnan(actual)) << h;
            // The payload survives the widening.
            ASSERT_EQ((std::bit_cast<uint32_t>(actual) >> 13) & 0x3FF, h & 0x3FF) << h;
        } else {
            ASSERT_EQ(std::bit_cast<uint32_t>(actual), std::bit_cast<uint32_t>(expected)) << h;
        }
    }
}

TEST(HalfFloatTest, FloatToHalfRoundTripsEveryHalf) {
    for (uint32_t h = 0; h <= 0xFFFF; ++h) {
        const float f = HalfToFloat(static_cast<uint16_t>(h));
        const uint16_t back = FloatToHalf(&f);
        if (std::isnan(f)) {
            ASSERT_TRUE(std::isnan(HalfToFloat(back))) << h;
        } else {
            ASSERT_EQ(back, h) << h;
        }
    }
}

// Away from exact ties (where the table rounds half up, not to even) the
// table agrees with the compiler's correctly rounded conversion.
TEST(HalfFloatTest, FloatToHalfRoundsLikeTheCompilerOffTies) {
    uint32_t bits = 0x12345678u;
    for (int i = 0; i < 2000000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        const float f = std::bit_cast<float>(bits);
        if (std::isnan(f)) continue;
        const uint16_t expected = std::bit_cast<uint16_t>(static_cast<_Float16>(f));
        const uint16_t actual = FloatToHalf(&f);
        if (actual == expected) continue;
        // Only a tie may differ, and only by one unit.
        const double a = HalfToFloat(actual);
        const double b = HalfToFloat(expected);
        ASSERT_EQ(std::fabs(a - f), std::fabs(b - f)) << std::hex << bits;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint16_t out = 0;
    FloatToHalf_Out(&nan, &out);
    EXPECT_TRUE(std::isnan(HalfToFloat(out)));
    const float big = 1e6f;
    EXPECT_EQ(FloatToHalf(&big), 0x7C00);
    const float tiny = -1e-10f;
    EXPECT_EQ(FloatToHalf(&tiny), 0x8000);
}

}  // namespace
}  // namespace orrery

#include <immintrin.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace orrery {
namespace {

TEST(FloatToHalf4Test, KnownValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {1.5f,
                            0.1f,
                            1.0f / 3.0f,
                            100000.0f,
                            1.0f,
                            -2.0f,
                            0.0f,
                            -0.0f,
                            65504.0f,
                            65520.0f,
                            inf,
                            -inf,
                            std::ldexp(1.0f, -24),
                            std::ldexp(1.0f, -25),
                            std::ldexp(1.0f, -26),
                            1.0f + std::ldexp(1.0f, -11)};
    const uint16_t expected[] = {
        0x3E00, 0x2E66, 0x3555, 0x7C00, 0x3C00, 0xC000, 0x0000, 0x8000, 0x7BFF,
        0x7C00, 0x7C00, 0xFC00, 0x0001, 0x0001, 0x0000, 0x3C01};  // halfway between 1 and the next half: away
                                                                  // from zero
    constexpr uint32_t n = sizeof values / sizeof values[0];
    uint16_t out[n];
    FloatToHalf4(n, values, out);
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(out[i], expected[i]) << values[i];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float signalling = std::bit_cast<float>(0x7F800001u);
    const float pair[] = {nan, signalling};
    uint16_t halves[2];
    FloatToHalf4(2, pair, halves);
    for (uint16_t h : halves) {
        EXPECT_EQ(h & 0x7C00, 0x7C00);
        EXPECT_NE(h & 0x03FF, 0);
    }
}

TEST(FloatToHalf4Test, BlockAndTailAgreeWithTheSingleConversion) {
    const float values[6] = {0.5f, -7.25f, 3.0e-6f, 1.0e5f, -1.0e-8f, 2049.0f};
    uint16_t out[6];
    FloatToHalf4(6, values, out);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], FloatToHalf(&values[i]));
}

// The conversion paths this processor runs: the software one always, the
// processor's where it has the conversion (where FloatToHalf4 takes it).
std::vector<HalfConversionPath> Paths() {
    std::vector<HalfConversionPath> paths{HalfConversionPath::Software};
    if (FloatToHalf4_Path() == HalfConversionPath::Processor) paths.push_back(HalfConversionPath::Processor);
    return paths;
}

const char* PathName(HalfConversionPath path) {
    return path == HalfConversionPath::Processor ? "processor" : "software";
}

TEST(FloatToHalf4Test, TakesTheProcessorConversionWhereItHasOne) {
    const bool has = __builtin_cpu_supports("f16c") && __builtin_cpu_supports("avx");
    EXPECT_EQ(FloatToHalf4_Path(), has ? HalfConversionPath::Processor : HalfConversionPath::Software);
}

__attribute__((target("f16c"))) uint16_t F16cHalf(float value) {
    return static_cast<uint16_t>(
        _mm_extract_epi16(_mm_cvtps_ph(_mm_set_ss(value), _MM_FROUND_TO_NEAREST_INT), 0));
}

// The processor's conversion of a block, eight at a time (n a multiple of 8).
__attribute__((target("f16c,avx"))) void F16cBlock(const float* source, uint16_t* out, uint32_t n) {
    for (uint32_t i = 0; i < n; i += 8) {
        const __m128i h = _mm256_cvtps_ph(_mm256_loadu_ps(source + i), _MM_FROUND_TO_NEAREST_INT);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), h);
    }
}

// Only exact ties may differ (this conversion then lies farther from zero),
// and NaN payloads (both NaN with the same sign).
bool AcceptableDifference(float x, uint16_t ours, uint16_t reference) {
    if (std::isnan(x))
        return (ours & 0x7C00) == 0x7C00 && (ours & 0x3FF) != 0 && (ours >> 15) == std::signbit(x);
    const double a = std::fabs(static_cast<double>(x) - HalfToFloat(ours));
    const double b = std::fabs(static_cast<double>(x) - HalfToFloat(reference));
    return a == b && std::fabs(HalfToFloat(ours)) > std::fabs(HalfToFloat(reference));
}

// Against the processor's own conversion, and the block path against the
// single conversion (the table path, where the sanitizers catch shifts and
// overflow), over a stride of all patterns.
TEST(FloatToHalf4Test, MatchesTheProcessorConversion) {
    // A prime stride samples every exponent and many mantissas of each; the
    // sanitizer build samples more sparsely to stay quick.
#if defined(__SANITIZE_ADDRESS__)
    constexpr uint64_t kStride = 1021;
#else
    constexpr uint64_t kStride = 97;
#endif
    const bool haveF16c = __builtin_cpu_supports("f16c") && __builtin_cpu_supports("avx");
    constexpr uint32_t kBlock = 65536;
    std::vector<float> source(kBlock);
    std::vector<uint16_t> halves(kBlock), reference(kBlock);
    for (const HalfConversionPath path : Paths()) {
        uint64_t mismatches = 0;
        for (uint64_t start = 0; start < (uint64_t{1} << 32); start += kBlock * kStride) {
            uint32_t n = 0;
            for (uint64_t bits = start; n < kBlock && bits < (uint64_t{1} << 32); bits += kStride)
                source[n++] = std::bit_cast<float>(static_cast<uint32_t>(bits));
            while (n % 8 != 0) source[n++] = 0.0f;
            FloatToHalf4_WithPath(path, n, source.data(), halves.data());
            if (haveF16c) F16cBlock(source.data(), reference.data(), n);
            for (uint32_t i = 0; i < n; ++i) {
                const uint16_t ours = halves[i];
                if (ours != FloatToHalf(&source[i])) ++mismatches;
                const uint16_t expected = haveF16c ? reference[i] : ours;
                if (ours == expected && !std::isnan(source[i])) continue;
                if (!AcceptableDifference(source[i], ours, expected) && ++mismatches < 10)
                    ADD_FAILURE() << PathName(path) << " " << std::hex << std::bit_cast<uint32_t>(source[i])
                                  << " " << ours << " " << expected;
            }
        }
        EXPECT_EQ(mismatches, 0u) << PathName(path);
    }
    EXPECT_EQ(F16cHalf(1.5f), 0x3E00);
}

// Converts the patterns [first, first + n) in one block call and counts the
// lanes that differ from the scalar rule (reporting the first few).
uint64_t BlockMismatches(HalfConversionPath path, uint64_t first, uint32_t n, std::vector<float>& source,
                         std::vector<uint16_t>& halves) {
    for (uint32_t i = 0; i < n; ++i) source[i] = std::bit_cast<float>(static_cast<uint32_t>(first + i));
    FloatToHalf4_WithPath(path, n, source.data(), halves.data());
    uint64_t mismatches = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (halves[i] == FloatToHalf(&source[i])) continue;
        if (++mismatches < 10)
            ADD_FAILURE() << PathName(path) << " " << std::hex << (first + i) << ": block " << halves[i]
                          << ", scalar " << FloatToHalf(&source[i]);
    }
    return mismatches;
}

// Every sign and exponent with every value of the top 11 mantissa bits (the
// bits a half keeps, and its rounding bit, in every range) and low bits that
// matter for nothing but must not leak in. Block lengths vary so the wide
// blocks, the narrow blocks and the tail all see every class.
TEST(FloatToHalf4Test, BlocksAgreeWithTheScalarRuleOnEveryClassOfPattern) {
    const uint32_t lowBits[] = {0x000, 0x001, 0x7FF, 0x800, 0x801, 0xFFF, 0x5A5};
    std::vector<float> source(2048 + 16);
    std::vector<uint16_t> halves(2048 + 16);
    for (const HalfConversionPath path : Paths()) {
        uint64_t mismatches = 0;
        uint32_t length = 2048 + 15;
        for (uint32_t top = 0; top < 512; ++top) {
            for (uint32_t low : lowBits) {
                uint32_t n = 0;
                for (uint32_t mantissa = 0; mantissa < 2048; ++mantissa)
                    source[n++] = std::bit_cast<float>((top << 23) | (mantissa << 12) | low);
                n = std::min(n, length);
                length = length == 2048 - 15 ? 2048 + 15 : length - 1;
                FloatToHalf4_WithPath(path, n, source.data(), halves.data());
                for (uint32_t i = 0; i < n; ++i) {
                    if (halves[i] == FloatToHalf(&source[i])) continue;
                    if (++mismatches < 10)
                        ADD_FAILURE() << PathName(path) << " " << std::hex
                                      << std::bit_cast<uint32_t>(source[i]) << " " << halves[i];
                }
            }
        }
        EXPECT_EQ(mismatches, 0u) << PathName(path);
    }
}

// All 2^32 patterns, on each path. Too slow under the sanitizers, which the sampled tests
// above cover; the release build walks every one.
TEST(FloatToHalf4Test, BlocksAgreeWithTheScalarRuleOnEveryPattern) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the full walk runs in the release build";
#endif
    // Split over a few threads: the scalar reference costs a call per pattern.
    constexpr uint32_t kBlock = 1u << 16;
    const uint32_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (const HalfConversionPath path : Paths()) {
        std::vector<uint64_t> mismatches(threads, 0);
        std::vector<std::thread> workers;
        for (uint32_t t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                std::vector<float> source(kBlock);
                std::vector<uint16_t> halves(kBlock);
                for (uint64_t first = uint64_t{t} * kBlock; first < (uint64_t{1} << 32);
                     first += uint64_t{threads} * kBlock)
                    mismatches[t] += BlockMismatches(path, first, kBlock, source, halves);
            });
        }
        for (std::thread& worker : workers) worker.join();
        for (uint64_t m : mismatches) EXPECT_EQ(m, 0u) << PathName(path);
    }
}

}  // namespace
}  // namespace orrery
