// Process-wide state of the simulation module: the lazily created module
// instance, managed-reference copies through the write barrier, and the
// simulation's settings records (a default record plus overrides, one of
// which may be active).
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ScriptObject;

// The engine services that create and initialise the module object; set by
// whoever provides the simulation (null: creation fails).
struct SimModuleServices {
    void* (*create)(const void* descriptor, int32_t flags) = nullptr;
    void (*initialize)(void* module) = nullptr;
};
extern HookSlot<SimModuleServices> g_simModuleServices;
void SimModuleServices_InstallHooks(const SimModuleServices& hooks);
void SimModuleServices_UninstallHooks();
extern void* SimModuleInstance;
// Identifies the module to the creating service.
extern const char kSimModuleDescriptor[];

// True once the module exists; creates it when missing, and a failed
// creation is tried again on the next call.
bool SimModule_Ensure();
// Whether the module exists; never creates it.
bool SimModule_IsLoaded();

// Both stores of the copy go through the write barrier.
void ManagedRef_Copy(ScriptObject** destination, ScriptObject* const* source);

struct SimSettingsRecord {
    uint32_t flags;
    float values[7];
};
struct SimSettingsRecords {
    SimSettingsRecord defaults{};
    LabeledArray<SimSettingsRecord> overrides{};
    int32_t activeIndex = -1;  // -1: none
};
extern SimSettingsRecords g_simSettingsRecords;

// The override at the active index, else the default record.
const SimSettingsRecord& SimSettings_Active();
// Bit 6 of the active record's flags.
bool SimSettings_ActiveFlag();

}  // namespace orrery
