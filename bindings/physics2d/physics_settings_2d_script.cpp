#include "bindings/physics2d/physics_settings_2d_script.h"

#include <cstdint>

#include "physics2d/physics_settings_2d.h"
#include "physics2d/static_settings.h"
#include "scripting/binding_2d_values.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {
namespace entry {

// The flag arrives as a byte; the settings object is asked for either way.
void PhysicsSettings2D_GetSettings(uint8_t fromService, PhysicsSettingsRecord2D* out) {
    orrery::PhysicsSettings2D_GetSettings(Script_BoolArgument(fromService), out);
}
bool StaticSettings_GetFifthFlag() { return orrery::StaticSettings_GetFifthFlag() != 0; }
void StaticSettings_SetFifthFlag(uint8_t value) {
    orrery::StaticSettings_SetFifthFlag(Script_NormaliseBool(value));
}

// The 2D module's state: its transform sync run now, its flag (syncing
// before every query while on) and the count of bodies the syncs moved.
void GlobalModuleState_Run() { orrery::GlobalModuleState_Run(); }
void GlobalModuleState_SetFlag(uint8_t value) { orrery::GlobalModuleState_SetFlag(Script_BoolArgument(value)); }
uint64_t GlobalModuleState_GetValue() { return orrery::GlobalModuleState_GetValue(); }

}  // namespace entry

#define ORRERY_LOCAL_ENTRY_POINT(function) ::orrery::Binding(#function, &entry::function)

const BindingEntry kBindings[] = {
    ORRERY_LOCAL_ENTRY_POINT(PhysicsSettings2D_GetSettings),
    ORRERY_LOCAL_ENTRY_POINT(StaticSettings_GetFifthFlag),
    ORRERY_LOCAL_ENTRY_POINT(StaticSettings_SetFifthFlag),
    ORRERY_LOCAL_ENTRY_POINT(GlobalModuleState_Run),
    ORRERY_LOCAL_ENTRY_POINT(GlobalModuleState_SetFlag),
    ORRERY_LOCAL_ENTRY_POINT(GlobalModuleState_GetValue),
};

}  // namespace

BindingTable PhysicsSettings2DScript_Bindings() { return kBindings; }

void PhysicsSettings2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
