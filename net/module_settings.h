// The module-wide settings scripts read and write: two tracked option bytes,
// a tracked retry limit, two switch bytes that the module's engine
// sub-object (the transport capability) is told about, and texts. One
// object, made by the module's install step and reached through
// g_connectionSettings. Main thread only.
//
//   ModuleSettings_SetOptionA(ModuleSettings_Get(), value);  // 0/1, notifies on a change
#pragma once

#include <cstdint>

#include "serialize/json/event_service.h"

namespace orrery {

using ModuleSettings = ConnectionSettings;

// Null until the module is installed.
ModuleSettings* ModuleSettings_Get();
ModuleSettings* ModuleSettings_Create();
void ModuleSettings_Destroy(ModuleSettings* settings);

uint8_t ModuleSettings_GetOptionA(const ModuleSettings* settings);
uint8_t ModuleSettings_GetOptionB(const ModuleSettings* settings);
// Any non-zero value is 1; the change notification runs only on a change.
void ModuleSettings_SetOptionA(ModuleSettings* settings, uint32_t value);
void ModuleSettings_SetOptionB(ModuleSettings* settings, uint32_t value);
int32_t ModuleSettings_GetRetryLimit(const ModuleSettings* settings);
void ModuleSettings_SetRetryLimit(ModuleSettings* settings, int32_t value);

uint8_t ModuleSettings_GetSwitchA(const ModuleSettings* settings);
uint8_t ModuleSettings_GetSwitchB(const ModuleSettings* settings);
// Stored (0/1) whether or not it changed, then the capability is told.
void ModuleSettings_SetSwitchA(ModuleSettings* settings, uint32_t value);
void ModuleSettings_SetSwitchB(ModuleSettings* settings, uint32_t value);

// Forwarders to the capability; nothing without one.
void ModuleSettings_Refresh(ModuleSettings* settings);
void ModuleSettings_SetSuspended(ModuleSettings* settings, uint32_t value);

const ShortString& ModuleSettings_GetSharedText(const ModuleSettings* settings);
const ShortString& ModuleSettings_GetDisplayName(const ModuleSettings* settings);

}  // namespace orrery
