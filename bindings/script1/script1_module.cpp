#include "bindings/script1/script1_module.h"

#include "bindings/script1/async_operation_script.h"
#include "bindings/script1/camera_script_hooks.h"
#include "bindings/script1/multi_module_component.h"
#include "bindings/script1/script_object_json.h"
#include "bindings/script1/sphere_group_script.h"
#include "serialize/json/object_json_transfer.h"

namespace orrery {

// The asynchronous operations' owner hooks, the camera's managed
// notifications, and the JSON bodies that
// ScriptObject_ToJsonText writes the object model's classes with.
void BindingsScript1_Install() {
    AsyncOperationScript_Install();
    CameraScriptHooks_Install();
    SphereGroupScript_Install();
    JsonTransfer_Register<GameEntity, GameEntity_JsonTransfer>(GameEntity_Class());
    JsonTransfer_Register<DrawOrderGroup, DrawOrderGroup_JsonTransfer>(DrawOrderGroup_Class());
}

void BindingsScript1_Uninstall() {
    JsonTransfer_RegisterFn(DrawOrderGroup_Class(), nullptr);
    JsonTransfer_RegisterFn(GameEntity_Class(), nullptr);
    CameraScriptHooks_Uninstall();
    SphereGroupScript_Uninstall();
    AsyncOperationScript_Uninstall();
}

std::span<const EngineClass> BindingsScript1_Classes() {
    static const EngineClass kClasses[] = {
        {MultiModuleComponent_Class(), nullptr},
    };
    return kClasses;
}

bool BindingsScript1_RegisterClasses() {
    EngineClasses_Register(BindingsScript1_Classes());
    return true;
}

void BindingsScript1_UnregisterClasses() { EngineClasses_Unregister(BindingsScript1_Classes()); }

}  // namespace orrery
