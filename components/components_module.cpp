#include "components/components_module.h"

#include "components/frustum_projector.h"
#include "components/light_settings.h"
#include "components/renderer_flag_floats.h"
#include "render/lighting/render_component_hooks.h"

namespace orrery {

// The checked reader of lower modules finds the components' older field names
// through the field-alias registry; property-driving code finds the
// renderers' float properties in the float-binding registry; the render side
// reaches the area lights' extent through its hook table.
bool Components_Install() {
    FrustumProjector_RegisterFieldAliases();
    RendererFlagFloats_Register();
    RenderComponentHooks_Get().lightExtent = LightSettings_EffectiveRange;
    RenderComponentHooks_Get().releaseLight = LightSettings_Release;
    return true;
}

void Components_Uninstall() {
    FrustumProjector_UnregisterFieldAliases();
    RendererFlagFloats_Unregister();
    RenderComponentHooks_Get() = RenderComponentHooks{};
}

}  // namespace orrery
