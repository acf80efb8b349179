// Static script entry points that report facts about the machine, the
// graphics device and the engine's allocators: the power and memory status,
// the system's descriptive strings, further capability fields, a few
// engine-wide values and the allocator hub's statistics, and the size of
// the temporary allocator's blocks.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

// The battery level when the system knows no percentage.
inline constexpr float kBatteryLevelUnknown = -1.0f;
inline constexpr float kBatteryPercentScale = 100.0f;
// What SystemInfo_GetBatteryStatus answers.
inline constexpr int32_t kBatteryStatusUnknown = 0;
inline constexpr int32_t kBatteryStatusCharging = 1;
inline constexpr int32_t kBatteryStatusDischarging = 2;
inline constexpr int32_t kBatteryStatusFull = 4;
// Where the not-supported reports say they come from.
inline constexpr int32_t kNotSupportedLines[3] = {57, 87, 106};

extern int32_t g_systemInfoMode;

BindingTable SystemInfoBindings();

}  // namespace orrery
