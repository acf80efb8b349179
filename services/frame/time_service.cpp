#include "services/frame/time_service.h"

#include <cmath>
#include <limits>

#include "platform/clock.h"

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
    static const double origin = Clock_NowSeconds();
    return Clock_NowSeconds() - origin;
}

RationalTime RationalTime_FromSeconds(double seconds) {
    const double ticks = seconds * kRationalTimeRate;
    int64_t whole;
    if (std::isnan(ticks))
        whole = 0;
    else if (ticks >= 9.2233720368547758e18)
        whole = std::numeric_limits<int64_t>::max();
    else if (ticks <= -9.2233720368547758e18)
        whole = std::numeric_limits<int64_t>::min();
    else
        whole = static_cast<int64_t>(std::llround(ticks));
    return {whole, kRationalTimeRate, 1};
}

}  // namespace orrery
