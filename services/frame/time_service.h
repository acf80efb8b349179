// The engine's time keeping: three clocks and the frame counter, read by the
// timed callback queue and the frame loop. Clock 1 comes first, then clock 2,
// then clock 3. The frame loop advances them; tests set them directly.
//
//   TimeService* time = TimeService_Get();
//   double now = RationalTime_Seconds(time->clock3);
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

// ticks at `rate` ticks per `denominator` seconds.
struct RationalTime {
    int64_t ticks;
    uint32_t rate;
    uint32_t denominator;
};
static_assert(sizeof(RationalTime) == 16);

inline constexpr uint32_t kRationalTimeRate = 141120000;

// Scripts read clock 1 as clock A, clock 2 as clock B and clock 3 as the
// main clock (the timed callbacks' default).
struct TimeService {
    RationalTime clock1;
    RationalTime clock2;
    RationalTime clock3;
    uint64_t frameCounter;
    RationalTime fixedStep{};  // the simulation's fixed time step; zero until set
    RationalTime fixedStepCopy{};  // what the simulation last took the step from
    float fixedRate = 0.0f;        // steps per second of fixedStep
    RationalTime clockC{};         // the mark derived time A counts from
    RationalTime intervalA{};
    RationalTime intervalB{};
    RationalTime intervalC{};
    RationalTime intervalD{};
    RationalTime intervalE{};
    uint32_t counterB = 0;
    uint8_t flag = 0;
    float factor = 1.0f;     // the scale of game time; never negative
    float maxStepA = 0.0f;   // never below fixedStep once a setter ran
    float maxStepB = 0.0f;
};
static_assert(offsetof(TimeService, clock3) == 32);

// The fixed step's bounds, and the rate numerator and threshold of fixedRate.
inline constexpr float kFixedStepMinimum = 0.0001f;
inline constexpr float kFixedStepMaximum = 10.0f;
inline constexpr double kFixedRateNumerator = 1.0;
inline constexpr double kFixedRateThreshold = 1e-9;

// Seconds (a float) as ticks at kRationalTimeRate, truncated toward zero and
// saturated at the 64-bit limits; NaN gives the minimum.
RationalTime TimeService_FromSeconds(float seconds);
// Sets fixedStep (NaN as 0, clamped to the bounds), fixedRate and
// fixedStepCopy, and raises maxStepA to the step.
void TimeService_SetFixedStep(TimeService* time, float seconds);
// The larger of the value and the fixed step in seconds (a NaN value stays).
float TimeService_AtLeastFixedStep(const TimeService* time, float value);
// Seconds on the main clock since the mark of clock C.
double TimeService_ComputeA(const TimeService* time);
// Seconds of real time since the process first asked.
double TimeService_ComputeB(const TimeService* time);
// The game-time scale: a negative value or NaN stops time (0).
void TimeService_SetFactor(TimeService* time, float value);

// The global service (zeroed clocks, frame 0 until the frame loop runs).
TimeService* TimeService_Get();
// Seconds the last frame took (0 before the first); the frame loop sets it.
extern float g_frameDeltaSeconds;

// ticks × (denominator ÷ rate) in double precision; 0 when the rate is 0.
inline double RationalTime_Seconds(const RationalTime& time) {
    if (time.rate == 0) return 0.0;
    return static_cast<double>(time.ticks) *
           (static_cast<double>(time.denominator) / static_cast<double>(time.rate));
}

// The fixed step in seconds, to single precision (0 for a rate of 0).
inline float TimeService_FixedStepSeconds(const TimeService* time) {
    return static_cast<float>(RationalTime_Seconds(time->fixedStep));
}

// The engine clock: the high-resolution counter in seconds (0 when the
// counter has no frequency). Its origin is the counter's own.
double Clock_NowSeconds();

// Process time: the engine clock minus its reading at the first call. Every
// caller shares the one origin.
double Time_SecondsSinceStart();

}  // namespace orrery
