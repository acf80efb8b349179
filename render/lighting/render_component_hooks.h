// What the render side needs from the renderable components above it,
// installed by the components module at start-up (Components_Install) and
// cleared at shutdown. The render side's own tests run without it, so a null
// entry answers with the documented fallback; the scene mask is optional,
// nothing fills it yet.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"
#include "render/lighting/light_settings.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct RenderComponentHooks {
    // Half size of the box around an area light (types 3 and 7); null: no box.
    float (*lightExtent)(const LightSettings* light) = nullptr;
    // Drops a reference the render side took on a light's block (the last
    // one frees it with what it owns); null: the count is only lowered.
    void (*releaseLight)(LightSettings* light) = nullptr;
    // Scene mask of the light's owner; null: every scene.
    uint64_t (*sceneMask)(const LightSettings* light) = nullptr;
    // Visits every light component that lights at run time with its
    // settings and its owner's layer; null: there are no lights.
    using LightVisitor = void (*)(void* context, EngineObject* light, const LightSettings* settings,
                                  int32_t layer);
    void (*forEachLight)(void* context, LightVisitor visit) = nullptr;
    // Brings every light's render record up to date after the global render
    // settings changed; null: nothing to do.
    void (*refreshLightRecords)() = nullptr;
};

extern HookSlot<RenderComponentHooks> g_renderComponentHooks;
void RenderComponent_InstallHooks(const RenderComponentHooks& hooks);
void RenderComponent_UninstallHooks();
void RenderComponentHooks_RetainLight(LightSettings* light);
void RenderComponentHooks_ReleaseLight(LightSettings* light);

}  // namespace orrery
