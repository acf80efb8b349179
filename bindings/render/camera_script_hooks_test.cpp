#include "bindings/render/camera_script_hooks.h"

#include <gtest/gtest.h>

#include "bindings/render/render_bindings.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_methods.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class CameraScriptHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        RenderBindings_Folder().install();
        klass = runtime.DefineClass("Game", "Game", "CameraEvents", runtime.objectClass());
        camera = Camera_Create(40);
        Object_RegisterNewInstance(camera);
        received = nullptr;
        calls = 0;
    }
    void TearDown() override {
        for (ScriptMethod*& m : ScriptMethods_Get()->methods) m = nullptr;
        Object_UnregisterInstance(camera);
        Camera_Destroy(camera);
        RenderBindings_Folder().uninstall();
    }
    static ScriptObject* Record(ScriptObject*, void** arguments) {
        received = ManagedToNativeObject(*static_cast<ScriptObject**>(arguments[0]));
        ++calls;
        return nullptr;
    }
    StandInRuntime runtime;
    ScriptClass* klass = nullptr;
    Camera* camera = nullptr;
    static inline EngineObject* received = nullptr;
    static inline int calls = 0;
};

TEST_F(CameraScriptHooksTest, TheManagedSideHearsOfItsCameraByWrapper) {
    ScriptMethodTable* table = ScriptMethods_Get();
    table->methods[kScriptMethodCameraDepthTextureModeChanged] =
        runtime.AddMethod(klass, "ModeChanged", Record);
    Camera_SetDepthTextureMode(camera, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, camera);

    table->methods[kScriptMethodCameraPreRender] = runtime.AddMethod(klass, "PreRender", Record);
    g_cameraScriptHooks->runHook(camera, CameraScriptHook::PreRender);
    g_cameraScriptHooks->runHook(camera, CameraScriptHook::PostRender);  // no such method: nothing runs
    EXPECT_EQ(calls, 2);
}

TEST_F(CameraScriptHooksTest, AThrownExceptionIsReportedAndTheModeStays) {
    ScriptMethodTable* table = ScriptMethods_Get();
    table->methods[kScriptMethodCameraDepthTextureModeChanged] =
        runtime.AddMethod(klass, "ModeChanged", [](ScriptObject*, void**) -> ScriptObject* {
            StandInRuntime::Current()->Raise(
                StandInRuntime::Current()->NewException("System", "Exception", "boom"));
        });
    LogCapture log;
    Camera_SetDepthTextureMode(camera, 2);
    EXPECT_EQ(camera->depthTextureMode, 2);
    EXPECT_EQ(log.Count(), 1u);
}

}  // namespace
}  // namespace orrery
