#include "render/lighting/render_component_hooks.h"

namespace orrery {

RenderComponentHooks& RenderComponentHooks_Get() {
    static RenderComponentHooks hooks;
    return hooks;
}

void RenderComponentHooks_RetainLight(LightSettings* light) { RefCounted_Retain(&light->header); }

void RenderComponentHooks_ReleaseLight(LightSettings* light) {
    if (RenderComponentHooks_Get().releaseLight != nullptr)
        RenderComponentHooks_Get().releaseLight(light);
    else
        light->header.count.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace orrery
