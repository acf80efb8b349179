/*
 * Converts between 32-bit floats and 16-bit halves. Narrowing looks up the float's exponent in a
 * table that gives a shift and a base, builds the half with one extra low bit, and rounds that bit
 * away. Arrays go through an eight-lane AVX2 version of the same steps when the processor has it,
 * and the scalar code finishes the rest.
 */
#include "core/half_float.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include <immintrin.h>

namespace orrery {
namespace {

// The shift sits above bit 16 and the base below it. Bases are twice the final half bits, leaving
// room for the rounding bit: 1.0 has base 0x7800 and ends as 0x3C00.
constexpr uint32_t Entry(uint32_t shift, uint32_t base) { return (shift << 16) | base; }

constexpr std::array<uint32_t, 256> BuildFloatToHalfTable() {
  std::array<uint32_t, 256> table{};
  for (int e = 0; e < 256; ++e) {
    const int exponent = e - 127;
    uint32_t entry;
    if (e == 255) {
      entry = Entry(12, 0xF800);  // infinity, not-a-number keeps its top mantissa bits
    } else if (e == 0 || exponent < -25) {
      // A shift of 24 clears the whole 23-bit mantissa. Exponent -25 is not caught here: 2^-25
      // gets base 1 and rounds up to the half 0x0001.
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

// Filled at compile time, so conversions made during static initialization already find it
// complete.
constinit const std::array<uint32_t, 256> kFloatToHalfTable = BuildFloatToHalfTable();

float HalfToFloat(uint16_t half) {
  const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
  // The shift lines the 10-bit mantissa up with the float's 23 bits and puts the exponent at bit
  // 23. For 0x3C00 this gives 0x07800000, and the rebias makes it 0x3F800000, which is 1.0.
  uint32_t bits = static_cast<uint32_t>(half & 0x7FFFu) << 13;
  const uint32_t exponent = bits & 0x0F800000u;
  if (exponent == 0x0F800000u) {
    bits += 0x70000000u;  // infinity, not-a-number: exponent 255, mantissa kept
  } else if (exponent != 0) {
    bits += 0x38000000u;  // rebias by 112
  } else {
    // Zero and subnormals: 2^-14 * (1 + m / 1024) - 2^-14 is exactly m * 2^-24.
    const float value = std::bit_cast<float>(bits + kSubnormalBias) - std::bit_cast<float>(kSubnormalBias);
    bits = std::bit_cast<uint32_t>(value);
  }
  // The sign goes in last because the subtraction for zero yields +0; 0x8000 still becomes -0.
  return std::bit_cast<float>(bits | sign);
}

namespace {

inline uint16_t HalfOfBits(uint32_t bits) {
  const uint32_t e = (bits >> 23) & 0xFFu;
  const uint32_t m = bits & 0x7FFFFFu;
  const uint32_t sign = (bits >> 16) & 0x8000u;
  const uint32_t entry = kFloatToHalfTable[e];
  const uint32_t c = ((m >> ((entry >> 16) & 0x1Fu)) | (entry & 0xFFFFu)) & 0xFFFFu;
  // The forced bit keeps a NaN whose payload lies only in the dropped low bits from turning into
  // infinity. Skipping the increment matters too: with all mantissa bits set, c is 0xFFFF and the
  // carry would run into the sign bit.
  if (e == 255 && m != 0) return static_cast<uint16_t>(sign | ((c | 0x200u) >> 1));
  // Adding one before halving rounds ties up in magnitude, and a carry moves into the exponent
  // correctly: 65520 gives c = 0xF7FF and so 0x7C00, infinity.
  return static_cast<uint16_t>(sign | ((c + 1) >> 1));
}

}  // namespace

uint16_t FloatToHalf(const float* value) { return HalfOfBits(std::bit_cast<uint32_t>(*value)); }

namespace {

// The same steps on eight lanes at once: a gathered table entry, a per-lane
// shift, the NaN lanes keeping a mantissa bit. Processors with AVX2 only.
__attribute__((target("avx2"))) uint32_t FloatToHalfBlocksAvx2(uint32_t count, const float* source,
                                                                uint16_t* destination) {
  const auto* table = reinterpret_cast<const int*>(kFloatToHalfTable.data());
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i mantissaMask = _mm256_set1_epi32(0x7FFFFF);
  const __m256i signMask = _mm256_set1_epi32(0x8000);
  const __m256i lowMask = _mm256_set1_epi32(0xFFFF);
  const __m256i shiftMask = _mm256_set1_epi32(0x1F);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i quietBit = _mm256_set1_epi32(0x200);
  const __m256i zero = _mm256_setzero_si256();
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    const __m256i e = _mm256_and_si256(_mm256_srli_epi32(x, 23), byteMask);
    const __m256i m = _mm256_and_si256(x, mantissaMask);
    const __m256i sign = _mm256_and_si256(_mm256_srli_epi32(x, 16), signMask);
    const __m256i entry = _mm256_i32gather_epi32(table, e, 4);
    const __m256i shift = _mm256_and_si256(_mm256_srli_epi32(entry, 16), shiftMask);
    const __m256i v =
        _mm256_and_si256(_mm256_or_si256(_mm256_and_si256(entry, lowMask), _mm256_srlv_epi32(m, shift)), lowMask);
    // True where the exponent is 255 and the mantissa is not zero, matching the scalar test.
    const __m256i isNan = _mm256_andnot_si256(_mm256_cmpeq_epi32(m, zero), _mm256_cmpeq_epi32(e, byteMask));
    const __m256i rounded = _mm256_srli_epi32(_mm256_add_epi32(v, one), 1);
    const __m256i quiet = _mm256_srli_epi32(_mm256_or_si256(v, quietBit), 1);
    const __m256i h = _mm256_or_si256(_mm256_blendv_epi8(rounded, quiet, isNan), sign);
    // Packing the two 128-bit halves keeps the lanes in order, which a 256-bit pack would not.
    // Lane values fit in 16 bits, so the saturation changes nothing.
    const __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), packed);
  }
  // The result is the number converted, a multiple of 8; the caller handles the remainder.
  return i;
}

bool HaveAvx2() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
}

}  // namespace

void FloatToHalf4(uint32_t count, const float* source, uint16_t* destination) {
  // Any count works: with AVX2, 15 values go as one block of 8, one group of 4 and 3 singles.
  uint32_t i = HaveAvx2() ? FloatToHalfBlocksAvx2(count, source, destination) : 0;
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

void FloatToHalf_Out(const float* value, uint16_t* out) { *out = FloatToHalf(value); }

}  // namespace orrery
