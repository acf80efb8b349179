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

// SystemInfo_GetDeviceString5..7 are the processor's model name, the
// operating system's name and the process's locale; SystemInfo_ForwardA/B
// the logical processor count and clock (MHz); SystemInfo_QueryServiceFlag
// whether a stereo device is there and active; SystemInfo_ForwardC hands
// its two words to the engine's forwarding routine 16.
inline constexpr int32_t kSystemInfoForwardRoutine = 16;
// SystemInfo_MapFeatureFlags: the value of the feature word's class (see
// SystemInfo_ClassifyFlags).
inline constexpr int32_t kFeatureClassValues[4] = {0, 1, 2, 3};
int32_t SystemInfo_ClassifyFlags(uint64_t flags);

// Engine_GetStringFromManaged answers the start-up option of that name (its
// first value; none: an empty result), Engine_GetStringResult the engine's
// name.
inline constexpr char kEngineVersionText[] = "Orrery";

// The engine singleton scripts call with five words; it keeps the last
// call's words and counts the calls.
struct EngineSingleton {
    uint64_t lastArguments[5] = {};
    uint64_t calls = 0;
    uint8_t reserved[96] = {};
};
static_assert(sizeof(EngineSingleton) == 144);
EngineSingleton* Engine_Singleton();

// Memory_CallHubService(label) answers the index of the hub's allocator for
// the label; Memory_ForwardA/B(label) the live blocks and bytes under it.
// The setting whose number, when it holds one, is the configured temporary
// block size (otherwise g_tempAllocatorConfiguredBlockSize).
inline constexpr char kTempAllocatorSizeSetting[] = "tempAllocatorBlockSize";

BindingTable SystemInfoBindings();

}  // namespace orrery
