// The time service as scripts read and set it on a started library: seconds
// from rational times, the saturating conversion from float seconds, the
// fixed step with its clamp and derived fields, and the maximum steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "bindings/core/time_service_bindings.h"
#include "library/script_call_test_support.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

class TimeServiceCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        saved = *TimeService_Get();
    }
    void TearDown() override {
        *TimeService_Get() = saved;
        ScriptCallTest::TearDown();
    }
    RationalTime IntervalE() {
        RationalTime out{};
        Call<void>("Time_GetIntervalERational", &out);
        return out;
    }
    TimeService saved{};
};

TEST_F(TimeServiceCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : TimeServiceBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(TimeServiceCallsTest, ClocksReadAsSecondsOfTheirRate) {
    TimeService* time = TimeService_Get();
    struct Case {
        const char* floatGetter;
        const char* doubleGetter;
        RationalTime* clock;
    };
    const Case cases[] = {
        {"Time_GetClockMainFloat", "Time_GetClockMainDouble", &time->clock3},
        {"Time_GetClockAFloat", "Time_GetClockADouble", &time->clock1},
        {"Time_GetClockBFloat", "Time_GetClockBDouble", &time->clock2},
        {"Time_GetClockCFloat", "Time_GetClockCDouble", &time->clockC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floatGetter);
        *c.clock = {7, 3, 2};  // 7 x 2/3 s
        EXPECT_EQ(Call<double>(c.doubleGetter), 7.0 * (2.0 / 3.0));
        EXPECT_EQ(Call<float>(c.floatGetter), static_cast<float>(7.0 * (2.0 / 3.0)));
        *c.clock = {123456, 0, 1};  // rate 0 reads as 0 whatever the ticks
        EXPECT_EQ(Call<double>(c.doubleGetter), 0.0);
        EXPECT_EQ(Call<float>(c.floatGetter), 0.0f);
    }
    for (const auto& [getter, interval] :
         {std::pair{"Time_GetIntervalAFloat", &time->intervalA}, std::pair{"Time_GetIntervalBFloat", &time->intervalB},
          std::pair{"Time_GetIntervalCFloat", &time->intervalC}, std::pair{"Time_GetIntervalDFloat", &time->intervalD},
          std::pair{"Time_GetIntervalEFloat", &time->intervalE}}) {
        *interval = {3, 4, 1};
        EXPECT_EQ(Call<float>(getter), 0.75f) << getter;
    }
    time->clock3 = {10, 1, 1};
    time->clockC = {4, 1, 1};
    EXPECT_EQ(Call<double>("Time_GetDerivedADouble"), 6.0);
    EXPECT_EQ(Call<float>("Time_GetDerivedAFloat"), 6.0f);
    EXPECT_GE(Call<double>("Time_GetDerivedBDouble"), 0.0);
    RationalTime raw{};
    Call<void>("Time_GetClockMainRational", &raw);
    EXPECT_EQ(raw.ticks, 10);
    EXPECT_EQ(raw.rate, 1u);

    time->frameCounter = (uint64_t{1} << 31) + 5;  // the low 32 bits as a signed count
    EXPECT_EQ(Call<int32_t>("Time_GetFrameCount"), INT32_MIN + 5);
    EXPECT_EQ(time->frameCounter, (uint64_t{1} << 31) + 5);
    time->counterB = 9;
    time->flag = 1;
    EXPECT_EQ(Call<uint32_t>("Time_GetCounterB"), 9u);
    EXPECT_TRUE(Call<bool>("Time_GetFlag"));
}

TEST_F(TimeServiceCallsTest, SecondsBecomeTicksTruncatedAndSaturated) {
    struct Case {
        float seconds;
        int64_t ticks;
    };
    const Case cases[] = {
        {0.25f, 35280000},
        {-0.5f, -70560000},
        {1e-9f, 0},  // 0.14 ticks truncate
        {1e30f, INT64_MAX},
        {-1e30f, INT64_MIN},
        {std::numeric_limits<float>::infinity(), INT64_MAX},
        {std::numeric_limits<float>::quiet_NaN(), INT64_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Call<void>("Time_SetRationalFromSeconds", c.seconds);
        const RationalTime stored = IntervalE();
        EXPECT_EQ(stored.ticks, c.ticks);
        EXPECT_EQ(stored.rate, 141120000u);
        EXPECT_EQ(stored.denominator, 1u);
    }
    const RationalTime given{5, 10, 1};
    Call<void>("Time_SetIntervalERational", &given);
    EXPECT_EQ(IntervalE().ticks, 5);
    EXPECT_EQ(Call<float>("Time_GetIntervalEFloat"), 0.5f);
}

TEST_F(TimeServiceCallsTest, TheFixedStepIsClampedAndCarriesItsRateAndCopy) {
    TimeService* time = TimeService_Get();
    time->maxStepA = 0.0f;
    struct Case {
        float value;
        float step;
    };
    const Case cases[] = {
        {0.02f, 0.02f},
        {std::numeric_limits<float>::quiet_NaN(), kFixedStepMinimum},
        {0.0f, kFixedStepMinimum},
        {-3.0f, kFixedStepMinimum},
        {500.0f, kFixedStepMaximum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Call<void>("Time_SetFixedStep", c.value);
        // The clamped float in whole ticks, truncated.
        EXPECT_EQ(time->fixedStep.ticks, static_cast<int64_t>(static_cast<double>(c.step) * 141120000.0));
        EXPECT_EQ(Call<float>("Time_GetFixedStepFloat"), static_cast<float>(RationalTime_Seconds(time->fixedStep)));
        EXPECT_EQ(time->fixedStepCopy.ticks, time->fixedStep.ticks);
        EXPECT_EQ(time->fixedRate, static_cast<float>(1.0 / RationalTime_Seconds(time->fixedStep)));
        EXPECT_GE(Call<float>("Time_GetMaxStepA"), Call<float>("Time_GetFixedStepFloat"));
    }
    // The maximum steps never go below the step; a NaN is kept.
    Call<void>("Time_SetFixedStep", 0.05f);
    const float step = Call<float>("Time_GetFixedStepFloat");
    Call<void>("Time_SetMaxStepB", 0.01f);
    EXPECT_EQ(Call<float>("Time_GetMaxStepB"), step);
    Call<void>("Time_SetMaxStepB", 0.5f);
    EXPECT_EQ(Call<float>("Time_GetMaxStepB"), 0.5f);
    Call<void>("Time_SetMaxStepA", 0.001f);
    EXPECT_EQ(Call<float>("Time_GetMaxStepA"), step);
    Call<void>("Time_SetMaxStepA", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(Call<float>("Time_GetMaxStepA")));

    Call<void>("Time_SetFactor", 2.0f);
    EXPECT_EQ(Call<float>("Time_GetFactor"), 2.0f);
    Call<void>("Time_SetFactor", -1.0f);
    EXPECT_EQ(Call<float>("Time_GetFactor"), 0.0f);
}

}  // namespace
}  // namespace orrery
