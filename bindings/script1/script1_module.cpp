#include "bindings/script1/script1_module.h"

#include "bindings/script1/async_operation_script.h"
#include "bindings/script1/camera_script_hooks.h"
#include "bindings/script1/format_script_entry_points.h"
#include "bindings/script1/platform_service_bindings.h"
#include "bindings/script1/profile_override_script.h"
#include "bindings/script1/script_record_converters.h"
#include "bindings/script1/shape_data_bindings.h"
#include "bindings/script1/script_object_json.h"
#include "bindings/script1/sphere_group_script.h"
#include "gfx/registry/profile_overrides.h"
#include "render/passes/render_registrations.h"
#include "serialize/json/object_json_transfer.h"

namespace orrery {

// The asynchronous operations' owner hooks, the camera's managed
// notifications, and the JSON bodies that
// ScriptObject_ToJsonText writes the object model's classes with.
void BindingsScript1_Install() {
    AsyncOperationScript_Install();
    CameraScriptHooks_Install();
    SphereGroupScript_Install();
    ProfileOverride_InstallHooks({&ScriptCall_WithProfileOverrideObject});
    NamedCallbackOwner_InstallHooks({});  // the bindings keep no named-callback registry yet
    // The engine routines behind these bindings' forwarders and queries: no
    // module of the library provides them yet, so every one is optional and
    // installed empty (a forwarder answers zero, a query finds nothing).
    PlatformServiceRoutines_InstallHooks({});
    ManagedRefRoutines_InstallHooks({});
    ScriptForwardTarget_InstallHooks({});
    ObjectRegistry_InstallHooks({});
    SelectionModule_InstallHooks({});
    LightSideQuery_InstallHooks({});  // no light side answers device-table entries yet
    // No platform capture service on this platform: capture creation fails.
    PlatformCaptureFunctions_InstallHooks({});
    JsonTransfer_Register<GameEntity, GameEntity_JsonTransfer>(GameEntity_Class());
    JsonTransfer_Register<DrawOrderGroup, DrawOrderGroup_JsonTransfer>(DrawOrderGroup_Class());
}

void BindingsScript1_Uninstall() {
    JsonTransfer_RegisterFn(DrawOrderGroup_Class(), nullptr);
    JsonTransfer_RegisterFn(GameEntity_Class(), nullptr);
    PlatformCaptureFunctions_UninstallHooks();
    SelectionModule_UninstallHooks();
    LightSideQuery_UninstallHooks();
    ObjectRegistry_UninstallHooks();
    ScriptForwardTarget_UninstallHooks();
    ManagedRefRoutines_UninstallHooks();
    PlatformServiceRoutines_UninstallHooks();
    NamedCallbackOwner_UninstallHooks();
    ProfileOverride_UninstallHooks();
    CameraScriptHooks_Uninstall();
    SphereGroupScript_Uninstall();
    AsyncOperationScript_Uninstall();
    ShapeContext_Reset();
}

// The folder declares no class of its own: the components it binds are
// declared with their types.
std::span<const EngineClass> BindingsScript1_Classes() { return {}; }

bool BindingsScript1_RegisterClasses() {
    EngineClasses_Register(BindingsScript1_Classes());
    return true;
}

void BindingsScript1_UnregisterClasses() { EngineClasses_Unregister(BindingsScript1_Classes()); }

}  // namespace orrery
