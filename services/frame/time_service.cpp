/*
 * Reads the platform counter as seconds and turns float seconds into whole ticks for the shared
 * TimeService. SetFixedStep stores the ticks first and derives the rate and the step limit from
 * them, so these agree with the truncated step and not with the caller's float. Nothing here
 * advances the clocks.
 */
#include "services/frame/time_service.h"

#include "platform/clock.h"

#include <cmath>

namespace orrery {

float g_frameDeltaSeconds = 0.0f;

TimeService* TimeService_Get() {
    static TimeService service{};
    return &service;
}

double Clock_NowSeconds() {
    const int64_t frequency = Platform_CounterFrequency();
    if (frequency <= 0) return 0.0;
    return static_cast<double>(Platform_QueryCounter()) / static_cast<double>(frequency);
}

double Time_SecondsSinceStart() {
    // Set once, by whichever call comes first; that call then reads the clock again, so its own
    // result may be slightly above zero.
    static const double origin = Clock_NowSeconds();
    return Clock_NowSeconds() - origin;
}

RationalTime TimeService_FromSeconds(float seconds) {
    // 2^63 exactly: below it, and above its negative, truncation is defined.
    constexpr double kBound = 9223372036854775808.0;
    const double s = seconds;
    // 0.02f lies just below 0.02, so the product is about 2822399.94 and truncates to 2822399
    // ticks, not 2822400.
    const double t = s * kRationalTimeRate;
    int64_t ticks;
    if (s > 0.0)
        ticks = t < kBound ? static_cast<int64_t>(t) : INT64_MAX;
    else
        ticks = t > -kBound ? static_cast<int64_t>(t) : INT64_MIN;  // NaN fails the test
    return RationalTime{ticks, kRationalTimeRate, 1};
}

void TimeService_SetFixedStep(TimeService* time, float seconds) {
    // A NaN left in place would fail both comparisons below and come out as the maximum, 10 s; as
    // 0 it is raised to the minimum.
    float v = std::isnan(seconds) ? 0.0f : seconds;
    v = v < kFixedStepMinimum ? kFixedStepMinimum : (v < kFixedStepMaximum ? v : kFixedStepMaximum);
    time->fixedStep = TimeService_FromSeconds(v);
    const double s = RationalTime_Seconds(time->fixedStep);
    time->fixedRate = static_cast<float>(s > kFixedRateThreshold ? kFixedRateNumerator / s : kFixedRateNumerator);
    time->fixedStepCopy = time->fixedStep;
    const float step = static_cast<float>(s);
    // Raised and never lowered here: after steps of 0.5 and then 0.02 it is still at least 0.5.
    time->maxStepA = time->maxStepA > step ? time->maxStepA : step;
}

float TimeService_AtLeastFixedStep(const TimeService* time, float value) {
    const float step = TimeService_FixedStepSeconds(time);
    // The processor's max: the second operand (the value) when the comparison fails.
    return step > value ? step : value;
}

double TimeService_ComputeA(const TimeService* time) {
    return RationalTime_Seconds(time->clock3) - RationalTime_Seconds(time->clockC);
}

double TimeService_ComputeB(const TimeService*) { return Time_SecondsSinceStart(); }

void TimeService_SetFactor(TimeService* time, float value) { time->factor = value > 0.0f ? value : 0.0f; }

}  // namespace orrery
