#include "core/half_float.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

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
    const float value = std::bit_cast<float>(bits + kSubnormalBias) - std::bit_cast<float>(kSubnormalBias);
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

void FloatToHalf4(uint32_t count, const float* source, uint16_t* destination) {
  uint32_t i = 0;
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
