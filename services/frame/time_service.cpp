#include "services/frame/time_service.h"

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

}  // namespace orrery
