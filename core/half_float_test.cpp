#include "core/half_float.h"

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
