/*
 * Holds the process's time service object and turns seconds into rational ticks, rounded to
 * nearest and clamped to the 64-bit range.
 */
#include "services/time_service.h"

#include <cmath>
#include <limits>

namespace orrery {

float frameDeltaSeconds = 0.0f;

TimeService* TimeService_Get() {
    static TimeService service{};
    return &service;
}

RationalTime RationalTime_FromSeconds(double seconds) {
    const double ticks = seconds * kRationalTimeRate;
    int64_t whole;
    // NaN fails both range comparisons below, so without this test it would reach llround.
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
