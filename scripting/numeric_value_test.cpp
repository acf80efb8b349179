#include "scripting/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orrery {
namespace {

TEST(NumericValueTest, ReadsEachTypeCode) {
    const uint32_t allBits = 0xFFFFFFFFu;
    const int64_t big = -1234567890123LL;
    const float f = -2.75f;
    const double d = 3.99;
    EXPECT_EQ(NumericValue_ToInt64(&allBits, 1), -1);
    EXPECT_EQ(NumericValue_ToInt64(&allBits, 2), -1);
    EXPECT_EQ(NumericValue_ToInt64(&allBits, 3), 4294967295LL);
    EXPECT_EQ(NumericValue_ToInt64(&big, 4), big);
    EXPECT_EQ(NumericValue_ToInt64(&big, 5), big);
    EXPECT_EQ(NumericValue_ToInt64(&f, 6), -2);
    EXPECT_EQ(NumericValue_ToInt64(&d, 7), 3);
}

TEST(NumericValueTest, UnknownCodesDoNotReadTheValue) {
    for (NumericTypeCode code : {0, 8, 255}) EXPECT_EQ(NumericValue_ToInt64(nullptr, code), 0) << int{code};
}

TEST(NumericValueTest, NonFiniteAndHugeFloatsDoNotFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double minusInf = -inf;
    const float huge = 1e30f;
    EXPECT_EQ(NumericValue_ToInt64(&nan, 6), 0);
    EXPECT_EQ(NumericValue_ToInt64(&inf, 7), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(NumericValue_ToInt64(&minusInf, 7), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(NumericValue_ToInt64(&huge, 6), std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace orrery
