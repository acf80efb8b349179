#include "platform/clock.h"

#include <time.h>

namespace orrery {

// The counter runs in nanoseconds of CLOCK_MONOTONIC.
int64_t Platform_QueryCounter() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

int64_t Platform_CounterFrequency() { return 1000000000LL; }

}  // namespace orrery
