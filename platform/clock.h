// The high-resolution counter: monotonic ticks and their frequency.
#pragma once

#include <cstdint>

namespace orrery {

int64_t Platform_QueryCounter();
// Ticks per second of Platform_QueryCounter.
int64_t Platform_CounterFrequency();

}  // namespace orrery
