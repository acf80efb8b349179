// The rational time entry points as scripts call them on a started library:
// conversions, the four operations, their checks in order and the fallback
// each writes before it raises.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/rational_time.h"
#include "library/script_call_test_support.h"

namespace orrery {
namespace {

class RationalTimeCallsTest : public ScriptCallTest {};

void ExpectTime(const RationalTime& time, int64_t ticks, uint32_t rate, uint32_t denominator) {
    EXPECT_EQ(time.ticks, ticks);
    EXPECT_EQ(time.rate, rate);
    EXPECT_EQ(time.denominator, denominator);
}

constexpr RationalTime kGarbage{99, 99, 99};

TEST_F(RationalTimeCallsTest, ConversionsToAndFromSeconds) {
    struct Case {
        RationalTime time;
        double seconds;
    };
    const Case cases[] = {
        {{282240000, kRationalTimeRate, 1}, 2.0},
        {{141120000, kRationalTimeRate, 1}, 1.0},
        {{12345, 0, 1}, 0.0},
        {{-30, 30, 1}, -1.0},
        {{3, 4, 2}, 1.5},
        // The factor first, then the product: not quite 1001.
        {{30000, 30000, 1001}, 30000.0 * (1001.0 / 30000.0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call<double>("RationalTime_ToSeconds", &c.time), c.seconds) << c.time.ticks << "/" << c.time.rate;

    const RationalTime invalid{5, 30, 0};
    EXPECT_EQ(RaisedClass<double>("RationalTime_ToSeconds", &invalid), "System.ArgumentException");

    const TickRate thirty{30, 1};
    RationalTime out = kGarbage;
    Call<void>("RationalTime_FromSeconds", 2.5, &thirty, &out);
    ExpectTime(out, 75, 30, 1);

    for (double seconds : {std::nan(""), std::numeric_limits<double>::infinity(), -1e11, kRationalTimeMaxSeconds}) {
        out = kGarbage;
        EXPECT_EQ(RaisedClass("RationalTime_FromSeconds", seconds, &thirty, &out), "System.ArgumentException")
            << seconds;
        ExpectTime(out, 0, 0, 0);
    }

    const RationalTime frame{1, 30, 1};
    Call<void>("RationalTime_ConvertToRate", &frame, &kDefaultTickRate, &out);
    ExpectTime(out, 4704000, kRationalTimeRate, 1);
    const TickRate badRate{30, 0};
    out = kGarbage;
    EXPECT_EQ(RaisedClass("RationalTime_ConvertToRate", &frame, &badRate, &out), "System.ArgumentException");
    ExpectTime(out, 0, kRationalTimeRate, 1);
    out = kGarbage;
    EXPECT_EQ(RaisedClass("RationalTime_ConvertToRate", &invalid, &thirty, &out), "System.ArgumentException");
    ExpectTime(out, 0, kRationalTimeRate, 1);

    // Only the denominator makes a rate or time valid.
    const TickRate zeroRate{0, 1};
    EXPECT_TRUE(Call<bool>("TickRate_IsValid", &zeroRate));
    EXPECT_FALSE(Call<bool>("TickRate_IsValid", &badRate));
    EXPECT_TRUE(Call<bool>("RationalTime_IsValid", &frame));
    EXPECT_FALSE(Call<bool>("RationalTime_IsValid", &invalid));
}

TEST_F(RationalTimeCallsTest, OperationsCombineTicksAtTheFirstRate) {
    struct Case {
        const char* name;
        RationalTime a;
        RationalTime b;
        int64_t ticks;
    };
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const Case cases[] = {
        {"RationalTime_Subtract", {10, 30, 1}, {5, 30, 1}, 5},
        {"RationalTime_Add", {10, 30, 1}, {5, 30, 1}, 15},
        {"RationalTime_Add", {kMax, 30, 1}, {1, 30, 1}, kMin},  // wraps
        {"RationalTime_Multiply", {6, 30, 1}, {-7, 30, 1}, -42},
        {"RationalTime_Divide", {7, 30, 1}, {2, 30, 1}, 3},
        {"RationalTime_Divide", {-7, 30, 1}, {2, 30, 1}, -3},
        {"RationalTime_Divide", {kMin, 30, 1}, {-1, 30, 1}, kMin},
    };
    for (const Case& c : cases) {
        RationalTime out = kGarbage;
        Call<void>(c.name, &c.a, &c.b, &out);
        SCOPED_TRACE(c.name);
        ExpectTime(out, c.ticks, c.a.rate, c.a.denominator);
    }
}

TEST_F(RationalTimeCallsTest, RefusedOperationsWriteTheDefaultTimeThenRaise) {
    struct Case {
        const char* name;
        RationalTime a;
        RationalTime b;
        const char* messagePart;
    };
    const Case cases[] = {
        {"RationalTime_Add", {1, 30, 1}, {1, 60, 1}, "rates"},
        {"RationalTime_Subtract", {1, 30, 1}, {1, 30, 2}, "rates"},
        {"RationalTime_Multiply", {1, 30, 1}, {1, 60, 1}, "rates"},
        {"RationalTime_Divide", {1, 30, 1}, {0, 30, 1}, "zero"},
        // The zero test comes before the rate test.
        {"RationalTime_Divide", {1, 30, 1}, {0, 60, 1}, "zero"},
        {"RationalTime_Divide", {1, 30, 1}, {4, 0, 1}, "zero"},
        {"RationalTime_Divide", {1, 30, 1}, {4, 60, 1}, "rates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.messagePart);
        RationalTime out = kGarbage;
        EXPECT_EQ(RaisedClass(c.name, &c.a, &c.b, &out), "System.ArgumentException");
        ExpectTime(out, 0, kRationalTimeRate, 1);
        out = kGarbage;
        const std::string message = Raised(c.name, &c.a, &c.b, &out);
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    }
    // Two invalid times at the same "rate" divide to the all-zero time.
    const RationalTime a{4, 0, 0}, b{2, 0, 0};
    RationalTime out = kGarbage;
    Call<void>("RationalTime_Divide", &a, &b, &out);
    ExpectTime(out, 0, 0, 0);
}

}  // namespace
}  // namespace orrery
