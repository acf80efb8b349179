#include "render/lighting/lighting_module.h"

#include "objects/identity/instance_id_map.h"
#include "render/camera/camera_render_path.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/screen_item_draw.h"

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

}  // namespace

bool Lighting_Install() {
    g_cameraBackgroundHooks.backgroundObject = SettingsBackgroundObject;
    g_screenItemDrawHooks.fogDensity = SettingsFogDensity;
    return true;
}

void Lighting_Uninstall() {
    g_cameraBackgroundHooks.backgroundObject = nullptr;
    g_screenItemDrawHooks.fogDensity = nullptr;
}

}  // namespace orrery
