/*
 * Checks the truncating conversions against a table of ordinary, out-of-range and non-finite
 * values, then the low 32 bits separately.
 */
#include "audio/audio_numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orrery {
namespace {

// The processor's truncating conversions, value by value, without the
// undefined behaviour of a plain cast.
TEST(AudioNumericTest, TruncationsGiveTheProcessorsResults) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int64_t i64;
        int32_t i32;
        uint64_t u64;
    } cases[] = {
        {2.9, 2, 2, 2},
        {-2.9, -2, -2, 0xFFFFFFFFFFFFFFFEull},
        {nan, INT64_MIN, INT32_MIN, 0x8000000000000000ull},
        {inf, INT64_MIN, INT32_MIN, 0},
        {-inf, INT64_MIN, INT32_MIN, 0x8000000000000000ull},
        {3e9, 3000000000, INT32_MIN, 3000000000ull},
        {9223372036854775808.0, INT64_MIN, INT32_MIN, 0x8000000000000000ull},
        {1.5e19, INT64_MIN, INT32_MIN, 15000000000000000000ull},
        {2.0e19, INT64_MIN, INT32_MIN, 0},
    };
    // Infinity gives 0 unsigned because its signed conversion yields only the top bit, which the
    // xor then clears; 2.0e19 does the same, being past 2^64. 1.5e19 survives, as 1.5e19 - 2^63
    // still fits.
    for (const Case& c : cases) {
        EXPECT_EQ(Audio_TruncateToInt64(c.value), c.i64) << c.value;
        EXPECT_EQ(Audio_TruncateToInt32(c.value), c.i32) << c.value;
        EXPECT_EQ(Audio_TruncateToUint64(c.value), c.u64) << c.value;
    }
    // NaN converts to 0x8000000000000000, whose low half is 0.
    EXPECT_EQ(Audio_TruncateLow32(nan), 0u);
    EXPECT_EQ(Audio_TruncateLow32(-1.0), 0xFFFFFFFFu);
    EXPECT_EQ(Audio_TruncateLow32(4294967296.0 + 5.0), 5u);
}

}  // namespace
}  // namespace orrery
