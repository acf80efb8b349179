/*
 * Creates the simulation module on demand and picks the settings record in force. Creation and
 * initialization go through replaceable hooks, and the result is kept in SimModuleInstance, which
 * the loaded check reads.
 */
#include "simulation/sim_module.h"

#include "scripting/script_runtime_api.h"

namespace orrery {

ORRERY_HOOK_SLOT(SimModuleServices, g_simModuleServices, SimModuleServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimModuleServices, create),
                 ORRERY_STANDIN_HOOK_FIELD(SimModuleServices, initialize))
void* SimModuleInstance = nullptr;
const char kSimModuleDescriptor[] = "Simulation";
SimSettingsRecords g_simSettingsRecords;

namespace {
void* SimModule_Create(const void* descriptor, int32_t flags) {
    // With no create hook the module counts as not created.
    return g_simModuleServices->create != nullptr ? g_simModuleServices->create(descriptor, flags) : nullptr;
}
void SimModule_Initialize(void* module) {
    g_simModuleServices.Call(&SimModuleServices::initialize, module);
}
}  // namespace

bool SimModule_Ensure() {
    if (SimModuleInstance != nullptr) return true;
    void* module = SimModule_Create(kSimModuleDescriptor, 0);
    if (module != nullptr) SimModule_Initialize(module);
    // Stored only after initialization, so SimModule_IsLoaded still reports false while the
    // initialize hook runs. A failed creation leaves null here, and the next call tries again.
    SimModuleInstance = module;
    return module != nullptr;
}

bool SimModule_IsLoaded() { return SimModuleInstance != nullptr; }

void ManagedRef_Copy(ScriptObject** destination, ScriptObject* const* source) {
    ScriptObject* temporary = nullptr;
    GcWriteBarrier(nullptr, &temporary, *source);
    GcWriteBarrier(nullptr, destination, temporary);
}

const SimSettingsRecord& SimSettings_Active() {
    const SimSettingsRecords& records = g_simSettingsRecords;
    // An index past the overrides reads the default rather than foreign memory.
    if (records.activeIndex >= 0 && static_cast<uint64_t>(records.activeIndex) < records.overrides.count) {
        // With two overrides, indices 0 and 1 select them, while -1 or 2 falls through to the
        // defaults.
        return records.overrides.data[records.activeIndex];
    }
    return records.defaults;
}

bool SimSettings_ActiveFlag() { return (SimSettings_Active().flags & 0x40u) != 0; }

}  // namespace orrery
