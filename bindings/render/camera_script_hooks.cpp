#include "bindings/render/camera_script_hooks.h"

#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_methods.h"

namespace orrery {

namespace {

void InvokeWithCamera(EngineScriptMethod which, Camera* camera) {
    ScriptMethod* method = ScriptMethods_Get()->methods[which];
    if (method == nullptr || g_scriptRuntime.ScriptRuntime_Invoke == nullptr) return;
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, camera);
    ScriptArguments frame;
    ScriptArguments_Begin(&frame, method);
    ScriptArguments_Add(&frame, &wrapper, kScriptArgumentObject);
    ScriptObject* exception = nullptr;
    ScriptMethod_Invoke(method, nullptr, &frame, &exception);
}

void DepthTextureModeChanged(Camera* camera) {
    InvokeWithCamera(kScriptMethodCameraDepthTextureModeChanged, camera);
}

void RunCameraHook(Camera* camera, CameraScriptHook hook) {
    InvokeWithCamera(
        hook == CameraScriptHook::PreRender ? kScriptMethodCameraPreRender : kScriptMethodCameraPostRender,
        camera);
}

}  // namespace

void CameraScriptHooks_Install() { CameraScript_InstallHooks({&RunCameraHook, &DepthTextureModeChanged}); }

void CameraScriptHooks_Uninstall() { CameraScript_UninstallHooks(); }

}  // namespace orrery
