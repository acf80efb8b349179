/*
 * Compares rescaling and tick arithmetic with tables of exact results, then checks edge cases
 * written out by hand. One include file fills both tables: it is read twice, each time with a
 * different row macro defined. Combining is tested along the path callers must take, with both
 * operands brought to one rate before their ticks meet.
 */
#include "core/rational_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace orrery {
namespace {

// The tables come from exact fractions (testdata/make_rational_time_reference.py).
struct RescaleCase {
    // The row macro fills these fields by position, so their order must match its braces.
    RationalTime source;
    TickRate target;
    int64_t ticks;
};
const RescaleCase kRescales[] = {
#define RATIONAL_TIME_RESCALE(t, r, d, tr, td, e) {{t, r, d}, {tr, td}, e},
#include "core/testdata/rational_time_reference.inc"
#undef RATIONAL_TIME_RESCALE
};

struct CombineCase {
    RationalTimeOperation operation;
    RationalTime a;
    RationalTime b;
    int64_t ticks;
};
// The enumeration is scoped, so these constants allow bare names such as Divide in the checks
// below.
constexpr RationalTimeOperation Add = RationalTimeOperation::Add;
constexpr RationalTimeOperation Subtract = RationalTimeOperation::Subtract;
constexpr RationalTimeOperation Multiply = RationalTimeOperation::Multiply;
constexpr RationalTimeOperation Divide = RationalTimeOperation::Divide;
const CombineCase kCombines[] = {
#define RATIONAL_TIME_COMBINE(op, at, ar, ad, bt, br, bd, e) {op, {at, ar, ad}, {bt, br, bd}, e},
#include "core/testdata/rational_time_reference.inc"
#undef RATIONAL_TIME_COMBINE
};

TEST(RationalTime, RescalesMatchExactFractionsTruncatedAndSaturated) {
    // An empty table would let the loop pass without testing anything.
    ASSERT_GT(std::size(kRescales), 0u);
    for (const RescaleCase& c : kRescales) {
        RationalTime out{};
        // The return value must be the out pointer itself, which allows calls to be chained.
        EXPECT_EQ(RationalTime_Rescale(&c.source, &out, &c.target), &out);
        EXPECT_EQ(out.ticks, c.ticks) << c.source.ticks << " at " << c.source.rate << "/" << c.source.denominator
                                      << " to " << c.target.rate << "/" << c.target.denominator;
        EXPECT_EQ(out.rate, c.target.rate);
        EXPECT_EQ(out.denominator, c.target.denominator);
    }
    // In place, and to an invalid rate.
    RationalTime time{3, 48000, 1};
    RationalTime_Rescale(&time, &time, &kDefaultTickRate);
    // 3 * 141120000 / 48000 = 8820, with source and result in the same record.
    EXPECT_EQ(time.ticks, 8820);
    const TickRate invalid{30, 0};
    RationalTime_Rescale(&time, &time, &invalid);
    // A target denominator of 0 skips the division and leaves 0 ticks.
    EXPECT_EQ(time.ticks, 0);
}

TEST(RationalTime, OperationsOnRescaledTicksMatchExactFractionsAndWrap) {
    for (const CombineCase& c : kCombines) {
        RationalTime a{}, b{};
        // The first operand's rate is the common one, so any truncation happens on the second
        // operand.
        const TickRate rate = RationalTime_RateOf(c.a);
        RationalTime_Rescale(&c.a, &a, &rate);
        RationalTime_Rescale(&c.b, &b, &rate);
        EXPECT_EQ(RationalTime_CombineTicks(a.ticks, b.ticks, c.operation), c.ticks)
            << static_cast<int>(c.operation) << ": " << c.a.ticks << " at " << c.a.rate << "/" << c.a.denominator
            << ", " << c.b.ticks << " at " << c.b.rate << "/" << c.b.denominator;
    }
    // Negating 2^63 in unsigned arithmetic gives 2^63 again, which reads back as the minimum.
    EXPECT_EQ(RationalTime_CombineTicks(std::numeric_limits<int64_t>::min(), -1, Divide),
              std::numeric_limits<int64_t>::min());
    // -3.5 is cut toward zero; rounding down would give -4.
    EXPECT_EQ(RationalTime_CombineTicks(-7, 2, Divide), -3);
    EXPECT_EQ(RationalTime_CombineTicks(5, 0, Divide), 0);
}

TEST(RationalTime, SecondsConvertAtAnyRateRoundedAndSaturated) {
    struct Case {
        double seconds;
        TickRate rate;
        int64_t ticks;
    };
    // The fractional rate gives 30000 / 1001, about 29.97, which rounds to 30; -0.5 seconds at 3
    // per second is -1.5 ticks and rounds to -2.
    const Case cases[] = {
        {2.0, kDefaultTickRate, 282240000},
        {1.0 / 3.0, {30, 1}, 10},
        {1.0, {30000, 1001}, 30},
        {-0.5, {3, 1}, -2},  // half away from zero
        {1e300, kDefaultTickRate, std::numeric_limits<int64_t>::max()},
        {-1e300, kDefaultTickRate, std::numeric_limits<int64_t>::min()},
        {std::nan(""), kDefaultTickRate, 0},
        {5.0, {30, 0}, 0},
    };
    for (const Case& c : cases) {
        // Starting from ones makes a field that the call fails to write show up in the checks.
        RationalTime out{1, 1, 1};
        EXPECT_EQ(RationalTime_FromSecondsAtRate(&out, c.seconds, &c.rate), &out);
        EXPECT_EQ(out.ticks, c.ticks) << c.seconds;
        EXPECT_EQ(out.rate, c.rate.rate);
        EXPECT_EQ(out.denominator, c.rate.denominator);
    }
}

}  // namespace
}  // namespace orrery
