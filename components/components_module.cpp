#include "components/components_module.h"

#include "components/frustum_projector.h"
#include "components/light_registry.h"
#include "components/light_settings.h"
#include "components/renderer_flag_floats.h"
#include "render/lighting/render_component_hooks.h"

namespace orrery {
namespace {

void ForEachRuntimeLight(void* context, RenderComponentHooks::LightVisitor visit) {
    if (g_LightRegistry == nullptr) return;
    for (auto& bucket : g_LightRegistry->runtimeLights) {
        LightComponent* light = bucket.key;
        const int32_t layer = light->owner != nullptr ? light->owner->layer : 0;
        visit(context, light, light->settings, layer);
    }
}

// Re-applying the render settings refreshes both registrations of every
// light: the proxy entry (scaled by the light scalar) and the render record.
void RefreshLightRecords() {
    if (g_LightRegistry == nullptr) return;
    for (auto& bucket : g_LightRegistry->runtimeLights) {
        LightLike_UpdateProxyEntry(bucket.key);
        LightLike_RegisterRenderRecord(bucket.key);
    }
}

}  // namespace

// The checked reader of lower modules finds the components' older field names
// through the field-alias registry; property-driving code finds the
// renderers' float properties in the float-binding registry; the render side
// reaches the area lights' extent through its hook table.
bool Components_Install() {
    FrustumProjector_RegisterFieldAliases();
    RendererFlagFloats_Register();
    RenderComponentHooks_Get().lightExtent = LightSettings_EffectiveRange;
    RenderComponentHooks_Get().releaseLight = LightSettings_Release;
    RenderComponentHooks_Get().forEachLight = ForEachRuntimeLight;
    RenderComponentHooks_Get().refreshLightRecords = RefreshLightRecords;
    return true;
}

void Components_Uninstall() {
    FrustumProjector_UnregisterFieldAliases();
    RendererFlagFloats_Unregister();
    RenderComponentHooks_Get() = RenderComponentHooks{};
}

}  // namespace orrery
