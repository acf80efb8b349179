// The 2D physics settings as one value record: copied from the settings
// object the physics service hands out, or the defaults. Also the settings
// object of the handle-based 2D physics interface (PhysicsSettings2D): the
// world registry, the process-wide switches and the world-locking flag.
//
//   PhysicsSettingsRecord2D settings;
//   PhysicsSettings2D_GetSettings(true, &settings);
#pragma once

#include <cstddef>
#include <cstdint>
#include "services/hooks/hook_registry.h"

namespace orrery {

class StaticSettingsObject;
struct PhysicsWorldRegistry;
struct PhysicsEntryTable2D;

// Three words (the two counts and the word setting), twelve words (the
// twelve float settings), five bytes (the run of flags, the trigger default
// first), three bytes of padding.
struct PhysicsSettingsRecord2D {
    uint32_t words[3];
    uint32_t moreWords[12];
    uint8_t bytes[5];
    uint8_t padding[3];
};
static_assert(sizeof(PhysicsSettingsRecord2D) == 68);
static_assert(offsetof(PhysicsSettingsRecord2D, moreWords) == 12);
static_assert(offsetof(PhysicsSettingsRecord2D, bytes) == 60);

// The settings object the service hands out (null when there is none). The
// module's install step sets PhysicsService2D_GlobalSettingsObject; a test
// swaps it to count the calls or take the object away.
struct PhysicsSettingsSource2DHooks {
    StaticSettingsObject* (*settingsObject)() = nullptr;
};
extern HookSlot<PhysicsSettingsSource2DHooks> PhysicsService2D_GetSettingsObject;
void PhysicsSettingsSource2D_InstallHooks(const PhysicsSettingsSource2DHooks& hooks);
void PhysicsSettingsSource2D_UninstallHooks();
StaticSettingsObject* PhysicsService2D_GlobalSettingsObject();
// The values of a settings object freshly made.
void PhysicsSettings2D_MakeDefaults(PhysicsSettingsRecord2D* out);
// Copies the record from the settings object when fromService is set and
// there is one, else writes the defaults; asks for the object either way.
void PhysicsSettings2D_GetSettings(bool fromService, PhysicsSettingsRecord2D* out);

// The settings object of the handle-based interface, in its members' order.
struct PhysicsSettings2D {
    PhysicsWorldRegistry* registry = nullptr;
    PhysicsEntryTable2D* entryTable = nullptr;
    uint32_t settingsValue = 0;
    int64_t setting64 = 0;
    int32_t settingInt = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    // Changes from scripts run under the world's write lock while set.
    uint8_t worldLocking = 1;
};

// Made with its registry (the module's install step); null destroys nothing.
PhysicsSettings2D* PhysicsSettings2D_Create();
void PhysicsSettings2D_Destroy(PhysicsSettings2D* settings);
// The settings object of the global 2D physics service, null while there is
// none.
PhysicsSettings2D* PhysicsHub2D_GetSettings();

}  // namespace orrery
