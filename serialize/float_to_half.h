#pragma once
// Table-driven float to IEEE 754 binary16 conversion, rounding to nearest with
// ties away from zero, NaN kept as NaN.
#include <array>
#include <bit>
#include <cstdint>

namespace orrery {

namespace float_to_half_detail {
// One entry per biased float exponent: bits 0-15 hold the half's exponent
// field and implicit bit moved one bit up (the bit below the half's last
// mantissa bit rounds), bits 16-20 the right shift of the 23-bit mantissa.
constexpr std::array<uint32_t, 256> BuildTable() {
  std::array<uint32_t, 256> table{};
  for (int e = 0; e < 256; ++e) {
    const int unbiased = e - 127;
    uint32_t base = 0;
    uint32_t shift = 24;
    if (e == 255) {
      base = 0xF800;
      shift = 12;  // keeps the top mantissa bits of a NaN
    } else if (unbiased > 15) {
      base = 0xF800;
      shift = 24;
    } else if (unbiased >= -14) {
      base = static_cast<uint32_t>(unbiased + 15) << 11;
      shift = 12;
    } else if (unbiased >= -25) {
      base = 1u << (unbiased + 25);
      shift = static_cast<uint32_t>(-unbiased - 2);
    }
    table[e] = base | (shift << 16);
  }
  return table;
}
}  // namespace float_to_half_detail

// Shared by FloatToHalf and the inline float -> half row converters.
inline constexpr std::array<uint32_t, 256> kFloatToHalfTable = float_to_half_detail::BuildTable();

inline uint16_t FloatToHalfInline(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t sign = (bits >> 16) & 0x8000u;
  const uint32_t exponent = (bits >> 23) & 0xFFu;
  const uint32_t mantissa = bits & 0x7FFFFFu;
  const uint32_t entry = kFloatToHalfTable[exponent];
  const uint32_t h = ((mantissa >> ((entry >> 16) & 0x1Fu)) | (entry & 0xFFFFu)) & 0xFFFFu;
  if (exponent == 255 && mantissa != 0) return static_cast<uint16_t>(sign | ((h | 0x200u) >> 1));
  return static_cast<uint16_t>(sign | ((h + 1) >> 1));
}

uint16_t FloatToHalf(float value);

}  // namespace orrery
