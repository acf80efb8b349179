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

struct TimeService {
    RationalTime clock1;
    RationalTime clock2;
    RationalTime clock3;
    uint64_t frameCounter;
    RationalTime fixedStep{};  // the simulation's fixed time step; zero until set
};
static_assert(offsetof(TimeService, clock3) == 32);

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
