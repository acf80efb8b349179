#include "render/lighting/lighting_module.h"

#include "objects/instance_id_map.h"
#include "render/camera/camera_render_path.h"
#include "render/lighting/global_render_settings.h"

namespace orrery {

namespace {

// A camera without a background component of its own shows the current
// settings' environment object (the scene's sky material), when it resolves.
EngineObject* SettingsBackgroundObject(Camera*) {
    if (currentGlobalRenderSettings == nullptr) return nullptr;
    return ResolveInstanceId(&currentGlobalRenderSettings->environmentObject);
}

}  // namespace

bool Lighting_Install() {
    cameraBackgroundHooks.backgroundObject = SettingsBackgroundObject;
    return true;
}

void Lighting_Uninstall() { cameraBackgroundHooks.backgroundObject = nullptr; }

}  // namespace orrery
