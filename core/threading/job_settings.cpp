/*
 * Resizes the global job pool with the settings mutex held across the whole call. The mutex is
 * recursive, so a thread already holding it may call in.
 */
#include "core/threading/job_settings.h"

#include "services/jobs/job_system.h"

namespace orrery {

JobSettings g_jobSettings;
RecursiveMutex g_jobSettingsMutex;

void JobSystem_ApplyCount(int32_t count) {
    RecursiveMutexLock lock(&g_jobSettingsMutex, kJobSettingsSpinCount);
    JobSystem_SetCount(JobSystem_Global(), count);
}

void JobSystem_ApplyConfiguredCount() {
    RecursiveMutexLock lock(&g_jobSettingsMutex, kJobSettingsSpinCount);
    JobSystem_SetCount(JobSystem_Global(), g_jobSettings.configuredCount);
}

}  // namespace orrery
