// The job system's process-wide settings: the worker count start-up
// configured and two flags scripts read. Changes of the running worker
// count are serialised by one recursive mutex, so a script and the engine
// never resize the pool at once.
#pragma once

#include <cstdint>

#include "core/threading/recursive_mutex.h"

namespace orrery {

struct JobSettings {
    int32_t configuredCount = 0;  // 0: one worker per hardware thread, at most 8
    uint8_t firstFlag = 0;
    uint8_t secondFlag = 0;
};

extern JobSettings g_jobSettings;
extern RecursiveMutex g_jobSettingsMutex;
inline constexpr uint32_t kJobSettingsSpinCount = 200;

// The global pool resized to count under the settings mutex.
void JobSystem_ApplyCount(int32_t count);
// The same with the configured count.
void JobSystem_ApplyConfiguredCount();

}  // namespace orrery
