#include "bindings/render/camera_script_hooks.h"

#include "objects/entities/game_entity.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_methods.h"

namespace orrery {

namespace {

void InvokeWithObject(EngineScriptMethod which, EngineObject* object) {
    ScriptMethod* method = ScriptMethods_Get()->methods[which];
    if (method == nullptr || g_scriptRuntime.ScriptRuntime_Invoke == nullptr || object == nullptr) return;
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    ScriptArguments frame;
    ScriptArguments_Begin(&frame, method);
    ScriptArguments_Add(&frame, &wrapper, kScriptArgumentObject);
    ScriptObject* exception = nullptr;
    ScriptMethod_Invoke(method, nullptr, &frame, &exception);
}

void DepthTextureModeChanged(Camera* camera) {
    InvokeWithObject(kScriptMethodCameraDepthTextureModeChanged, camera);
}

// The pre-cull method hears of the camera's owner; the render hooks of the
// camera itself.
void RunCameraHook(Camera* camera, CameraScriptHook hook) {
    switch (hook) {
        case CameraScriptHook::PreRender:
            return InvokeWithObject(kScriptMethodCameraPreRender, camera);
        case CameraScriptHook::PostRender:
            return InvokeWithObject(kScriptMethodCameraPostRender, camera);
        case CameraScriptHook::PreCull:
            return InvokeWithObject(kScriptMethodCameraPreCull, camera->owner);
    }
}

}  // namespace

void CameraScriptHooks_Install() { CameraScript_InstallHooks({&RunCameraHook, &DepthTextureModeChanged}); }

void CameraScriptHooks_Uninstall() { CameraScript_UninstallHooks(); }

}  // namespace orrery
