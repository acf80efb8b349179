#pragma once
// IEEE 754 binary16 to binary32, exact.
#include <bit>
#include <cstdint>

namespace orrery {

// `half` holds the binary16 value in its low 16 bits.
inline float HalfToFloat(uint32_t half) {
  constexpr uint32_t kSmallestNormalHalfBits = 0x38800000;  // 2^-14 as a float
  const uint32_t sign = (half & 0x8000u) << 16;
  const uint32_t shifted = (half & 0x7FFFu) << 13;
  const uint32_t exponent = (half >> 10) & 0x1Fu;
  uint32_t magnitude;
  if (exponent == 31) {
    magnitude = shifted + 0x70000000u;  // infinity or NaN, mantissa kept
  } else if (exponent != 0) {
    magnitude = shifted + 0x38000000u;  // re-bias by 112
  } else {
    // Zero or subnormal: give the mantissa an implicit 2^-14 and take it away
    // again in float arithmetic, which is exact here.
    const float biased = std::bit_cast<float>(shifted + kSmallestNormalHalfBits);
    magnitude = std::bit_cast<uint32_t>(biased - std::bit_cast<float>(kSmallestNormalHalfBits));
  }
  return std::bit_cast<float>(magnitude | sign);
}

}  // namespace orrery
