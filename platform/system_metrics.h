// System metrics the engine asks the operating system for. Linux has no
// digitizer metric; every metric reads 0 unless something (a test, a host
// that knows better) sets it.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr int32_t kSystemMetricDigitizer = 94;

int32_t Platform_GetSystemMetric(int32_t index);
// Sets what the metric reads from now on.
void Platform_SetSystemMetric(int32_t index, int32_t value);
// How many times a metric was asked for, for checks that it is cached.
uint64_t Platform_SystemMetricQueries();

}  // namespace orrery
