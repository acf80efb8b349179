#include "render/lighting/lighting_module.h"

#include "render/lighting/screen_item_asset.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/json/json_transfer.h"
#include "serialize/engine_classes.h"

#include "gfx/render_settings.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "render/camera/camera.h"
#include "render/camera/camera_list.h"
#include "render/camera/camera_render_path.h"
#include "render/lighting/environment_provider.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/object_light_list.h"
#include "render/lighting/screen_item_draw.h"
#include "render/lighting/screen_item_set.h"
#include "render/loop/render_frame_scratch.h"
#include "render/probes/environment_probe_manager.h"

namespace orrery {

namespace {

// A camera without a background component of its own shows the current
// settings' environment object (the scene's sky material), when it resolves.
EngineObject* SettingsBackgroundObject(Camera*) {
    if (g_currentGlobalRenderSettings == nullptr) return nullptr;
    return ResolveInstanceId(&g_currentGlobalRenderSettings->environmentObject);
}

// Screen items fade by the current settings' fog, when fog is on.
float SettingsFogDensity() {
    const GlobalRenderSettings* s = g_currentGlobalRenderSettings;
    return s != nullptr && s->fogEnabled != 0 ? s->fogDensity : 0.0f;
}

// Bringing the render settings up to date recomputes the current settings'
// environment from their fields; applying them pushes them to the device.
void UpdateCurrentSettings() {
    if (g_currentGlobalRenderSettings != nullptr) GlobalRenderSettings_RecomputeEnvironment(g_currentGlobalRenderSettings);
}
void ApplyCurrentSettings(RenderSettingsRecord*) { GlobalRenderSettings_ApplyCurrent(); }

// A failed read has failed the stream already; the status adds nothing a copy needs.
void RenderSettings_CopyRead(GlobalRenderSettings* settings, BinaryStreamReader* reader) {
    RenderSettings_TransferRead(settings, reader);
}

// The probe manager's item list re-reads the default reflection every
// renderer without a probe of its own uses, and its records follow.
void UpdateItemsWithDefaultReflection(CameraList* list) {
    EnvironmentProbeManager* manager = EnvironmentProbeManager_Get();
    if (manager == nullptr || list != &manager->cullItems) return;
    manager->defaultTextureId = g_defaultReflection.textureId;
    manager->defaultIntensity = g_defaultReflection.intensity;
    EnvironmentProbeManager_RebuildRecords(manager);
}

}  // namespace

std::span<const EngineClass> Lighting_Classes() {
    static const EngineClass kClasses[] = {
        {ScreenItemComponent_Class(), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<ScreenItemComponent, ScreenItemComponent_BinaryWrite, ScreenItemComponent_BinaryRead>, ScreenItemComponent, ScreenItemComponent_JsonWrite>},
        {ScreenItemAsset_Class(), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<ScreenItemAsset, ScreenItemAsset_BinaryWrite, ScreenItemAsset_BinaryRead>, ScreenItemAsset, ScreenItemAsset_JsonWrite>},
        {GlobalRenderSettings_Class(), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<GlobalRenderSettings, RenderSettings_TransferWrite, RenderSettings_CopyRead>, GlobalRenderSettings, GlobalRenderSettings_JsonWrite>},
    };
    return kClasses;
}

bool Lighting_Install() {
    EngineClasses_Register(Lighting_Classes());
    CameraBackgroundObject_InstallHooks({SettingsBackgroundObject});
    ScreenItemDraw_InstallHooks({SettingsFogDensity});
    RenderSettingsApply_InstallHooks({UpdateCurrentSettings, ApplyCurrentSettings});
    // Nor does it gather a work object's light lists yet: they stay empty.
    RenderWorkLight_InstallHooks({});
    // Environment source objects and probe-volume lighting are a host's.
    EnvironmentSource_InstallHooks({});
    ProbeVolumeLight_InstallHooks({});
    // A camera-like list's entries and closing step are a host's; the item
    // lists take the default reflection afresh.
    CameraListSteps listSteps{};
    listSteps.updateItems = &UpdateItemsWithDefaultReflection;
    CameraListSteps_InstallHooks(listSteps);
    // Scripts reach the render settings whenever they run: until a scene
    // brings its own, the engine's defaults are current.
    GlobalRenderSettings_CreateGlobal();
    // The render loop reads the current settings through a global.
    DestroyGuard_RefuseClass(GlobalRenderSettings_Class());
    ScreenItemSet_CreateGlobal();
    CameraTeardown_InstallHooks({[](const Camera* camera) { ScreenItemSet_ForgetCamera(g_screenItemSet, camera); }});
    return true;
}

void Lighting_Uninstall() {
    DestroyGuard_AllowClass(GlobalRenderSettings_Class());
    CameraTeardown_UninstallHooks();
    ScreenItemSet_DestroyGlobal();
    GlobalRenderSettings_DestroyGlobal();
    CameraListSteps_UninstallHooks();
    RenderWorkLight_UninstallHooks();
    EnvironmentSource_UninstallHooks();
    ProbeVolumeLight_UninstallHooks();
    RenderSettingsApply_UninstallHooks();
    CameraBackgroundObject_UninstallHooks();
    ScreenItemDraw_UninstallHooks();
    EngineClasses_Unregister(Lighting_Classes());
}

}  // namespace orrery
