#include "core/numeric/half_float.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include <immintrin.h>

#include "core/threading/processor_feature_table.h"

namespace orrery {
namespace {

constexpr uint32_t Entry(uint32_t shift, uint32_t base) { return (shift << 16) | base; }

constexpr std::array<uint32_t, 256> BuildFloatToHalfTable() {
    std::array<uint32_t, 256> table{};
    for (int e = 0; e < 256; ++e) {
        const int exponent = e - 127;
        uint32_t entry;
        if (e == 255) {
            entry = Entry(12, 0xF800);  // infinity, not-a-number keeps its top mantissa bits
        } else if (e == 0 || exponent < -25) {
            entry = Entry(24, 0);  // below half of the smallest subnormal: zero
        } else if (exponent <= -15) {
            // Subnormal half: the implicit one lands inside the shifted mantissa.
            entry = Entry(static_cast<uint32_t>(-2 - exponent), 1u << (exponent + 25));
        } else if (exponent <= 15) {
            entry = Entry(12, static_cast<uint32_t>(exponent + 15) << 11);
        } else {
            entry = Entry(24, 0xF800);  // too large: infinity
        }
        table[static_cast<size_t>(e)] = entry;
    }
    return table;
}

// 2^-14, the value the subnormal path adds and takes away again.
constexpr uint32_t kSubnormalBias = 0x38800000;

}  // namespace

constinit const std::array<uint32_t, 256> kFloatToHalfTable = BuildFloatToHalfTable();

float HalfToFloat(uint16_t half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    uint32_t bits = static_cast<uint32_t>(half & 0x7FFFu) << 13;
    const uint32_t exponent = bits & 0x0F800000u;
    if (exponent == 0x0F800000u) {
        bits += 0x70000000u;  // infinity, not-a-number: exponent 255, mantissa kept
    } else if (exponent != 0) {
        bits += 0x38000000u;  // rebias by 112
    } else {
        // Zero and subnormals: 2^-14 * (1 + m / 1024) - 2^-14 is exactly m * 2^-24.
        const float value =
            std::bit_cast<float>(bits + kSubnormalBias) - std::bit_cast<float>(kSubnormalBias);
        bits = std::bit_cast<uint32_t>(value);
    }
    return std::bit_cast<float>(bits | sign);
}

namespace {

inline uint16_t HalfOfBits(uint32_t bits) {
    const uint32_t e = (bits >> 23) & 0xFFu;
    const uint32_t m = bits & 0x7FFFFFu;
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t entry = kFloatToHalfTable[e];
    const uint32_t c = ((m >> ((entry >> 16) & 0x1Fu)) | (entry & 0xFFFFu)) & 0xFFFFu;
    if (e == 255 && m != 0) return static_cast<uint16_t>(sign | ((c | 0x200u) >> 1));
    return static_cast<uint16_t>(sign | ((c + 1) >> 1));
}

}  // namespace

uint16_t FloatToHalf(const float* value) { return HalfOfBits(std::bit_cast<uint32_t>(*value)); }

namespace {

// The table rule as arithmetic per lane, so that blocks need no gather.
// With a = the float's bits without the sign:
//   a < 2^-14 (half subnormals and below): the intermediate (half bits
//     shifted left by one, rounding bit lowest) is trunc(|f| * 2^25), exact
//     because a power-of-two scale of a normal float is exact and the
//     product is below 2^11;
//   2^-14 <= |f| < 2^16 (normal halves): the intermediate is
//     (a >> 12) - (112 << 11), the exponent rebiased;
//   then (intermediate + 1) >> 1 rounds ties away from zero, carrying into
//     the exponent (65520 becomes infinity);
//   |f| >= 2^16 and infinity: 0x7C00; NaN: 0x7D00 | the top mantissa bits.
// The sign goes back on last. Every lane gets exactly FloatToHalf's result.
constexpr uint32_t kHalfNormalMin = 113u << 23;  // 2^-14
constexpr uint32_t kHalfOverflow = 143u << 23;   // 2^16
constexpr uint32_t kFloatInfinity = 0x7F800000u;
constexpr uint32_t kRebias = 112u << 11;
constexpr float kSubnormalScale = 33554432.0f;  // 2^25

// Eight floats to eight halves; x86-64 always has SSE2.
inline __m128i HalvesOf8Sse2(__m128i x0, __m128i x1) {
    const __m128i absMask = _mm_set1_epi32(0x7FFFFFFF);
    const auto lanes = [&](__m128i x) {
        const __m128i a = _mm_and_si128(x, absMask);
        const __m128i normal = _mm_sub_epi32(_mm_srli_epi32(a, 12), _mm_set1_epi32(kRebias));
        const __m128i small = _mm_cvttps_epi32(_mm_mul_ps(_mm_castsi128_ps(a), _mm_set1_ps(kSubnormalScale)));
        const __m128i isSmall = _mm_cmplt_epi32(a, _mm_set1_epi32(kHalfNormalMin));
        __m128i v = _mm_or_si128(_mm_and_si128(isSmall, small), _mm_andnot_si128(isSmall, normal));
        __m128i h = _mm_srli_epi32(_mm_add_epi32(v, _mm_set1_epi32(1)), 1);
        const __m128i isBig = _mm_cmpgt_epi32(a, _mm_set1_epi32(kHalfOverflow - 1));
        h = _mm_or_si128(_mm_andnot_si128(isBig, h), _mm_and_si128(isBig, _mm_set1_epi32(0x7C00)));
        const __m128i nan =
            _mm_or_si128(_mm_set1_epi32(0x7D00), _mm_and_si128(_mm_srli_epi32(a, 13), _mm_set1_epi32(0x3FF)));
        const __m128i isNan = _mm_cmpgt_epi32(a, _mm_set1_epi32(kFloatInfinity));
        return _mm_or_si128(_mm_andnot_si128(isNan, h), _mm_and_si128(isNan, nan));
    };
    // Magnitudes stay below 0x8000, so the signed pack is exact; the sign
    // comes from the top bit of each float.
    const __m128i magnitude = _mm_packs_epi32(lanes(x0), lanes(x1));
    const __m128i sign = _mm_packs_epi32(_mm_srai_epi32(x0, 31), _mm_srai_epi32(x1, 31));
    return _mm_or_si128(magnitude, _mm_and_si128(sign, _mm_set1_epi16(static_cast<short>(0x8000))));
}

uint32_t FloatToHalfBlocksSse2(uint32_t count, const float* source, uint16_t* destination) {
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), HalvesOf8Sse2(x0, x1));
    }
    return i;
}

// The processor's conversion rounds ties to even; the rule here rounds them
// away from zero. Setting the lowest bit of a finite float moves an exact tie
// just past it, so the processor then rounds it away, and changes nothing
// else: every other value keeps its side of the midpoint (a midpoint has its
// lowest bit clear and at least 13 bits below the half's, so no value
// reaches one by it) and values a half holds exactly stay far below the next
// midpoint. Infinity is left alone (its lowest bit set would make it a NaN);
// a block holding a NaN, whose quiet bit the processor sets differently,
// takes the arithmetic path.
__attribute__((target("f16c"))) inline __m128i HalvesOf4F16c(__m128i x, __m128i* isNan) {
    const __m128i a = _mm_and_si128(x, _mm_set1_epi32(0x7FFFFFFF));
    const __m128i infinity = _mm_set1_epi32(static_cast<int>(kFloatInfinity));
    const __m128i finite = _mm_cmpgt_epi32(infinity, a);
    *isNan = _mm_or_si128(*isNan, _mm_cmpgt_epi32(a, infinity));
    const __m128i nudged = _mm_or_si128(x, _mm_and_si128(finite, _mm_set1_epi32(1)));
    return _mm_cvtps_ph(_mm_castsi128_ps(nudged), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

__attribute__((target("f16c"))) uint32_t FloatToHalfBlocksF16c(uint32_t count, const float* source,
                                                               uint16_t* destination) {
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 4));
        __m128i isNan = _mm_setzero_si128();
        const __m128i h = _mm_unpacklo_epi64(HalvesOf4F16c(x0, &isNan), HalvesOf4F16c(x1, &isNan));
        if (_mm_movemask_epi8(isNan) != 0) [[unlikely]] {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), HalvesOf8Sse2(x0, x1));
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), h);
    }
    return i;
}

bool HasProcessorConversion() {
    static const bool has = [] {
        __builtin_cpu_init();
        // The conversion flag is bit 29 of leaf 1's ECX; "avx" also checks
        // that the system saves the wide registers the instruction uses.
        const bool f16c = ((ProcessorFeatureTable_Get().leaf1.ecx >> 29) & 1u) != 0;
        return f16c && __builtin_cpu_supports("avx");
    }();
    return has;
}

}  // namespace

HalfConversionPath FloatToHalf4_Path() {
    // The processor's conversion, with the tie fix, is quicker than the arithmetic.
    static const HalfConversionPath path =
        HasProcessorConversion() ? HalfConversionPath::Processor : HalfConversionPath::Software;
    return path;
}

void FloatToHalf4_WithPath(HalfConversionPath path, uint32_t count, const float* source,
                           uint16_t* destination) {
    uint32_t i = 0;
    if (path == HalfConversionPath::Processor && HasProcessorConversion())
        i = FloatToHalfBlocksF16c(count, source, destination);
    i += FloatToHalfBlocksSse2(count - i, source + i, destination + i);
    for (; i + 4 <= count; i += 4) {
        uint32_t bits[4];
        std::memcpy(bits, source + i, sizeof bits);
        destination[i] = HalfOfBits(bits[0]);
        destination[i + 1] = HalfOfBits(bits[1]);
        destination[i + 2] = HalfOfBits(bits[2]);
        destination[i + 3] = HalfOfBits(bits[3]);
    }
    for (; i < count; ++i) destination[i] = HalfOfBits(std::bit_cast<uint32_t>(source[i]));
}

void FloatToHalf4(uint32_t count, const float* source, uint16_t* destination) {
    FloatToHalf4_WithPath(FloatToHalf4_Path(), count, source, destination);
}

void FloatToHalf_Out(const float* value, uint16_t* out) { *out = FloatToHalf(value); }

}  // namespace orrery
