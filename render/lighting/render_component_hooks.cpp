/*
 * Defines the hook slot and the retain and release pair for light blocks, where each retain needs
 * one matching release.
 */
#include "render/lighting/render_component_hooks.h"

namespace orrery {

ORRERY_HOOK_SLOT(RenderComponentHooks, g_renderComponentHooks, RenderComponent,
                 ORRERY_HOOK_FIELD(RenderComponentHooks, lightExtent),
                 ORRERY_HOOK_FIELD(RenderComponentHooks, releaseLight),
                 ORRERY_HOOK_FIELD(RenderComponentHooks, sceneMask),
                 ORRERY_HOOK_FIELD(RenderComponentHooks, forEachLight),
                 ORRERY_HOOK_FIELD(RenderComponentHooks, refreshLightRecords))

void RenderComponentHooks_RetainLight(LightSettings* light) { RefCounted_Retain(&light->header); }

void RenderComponentHooks_ReleaseLight(LightSettings* light) {
    // Without the hook the count still drops, keeping retains and releases balanced, but nothing
    // is freed here at zero.
    if (g_renderComponentHooks->releaseLight != nullptr)
        g_renderComponentHooks->releaseLight(light);
    else
        light->header.count.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace orrery
