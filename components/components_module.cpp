#include "components/components_module.h"

#include "components/frustum_projector.h"
#include "components/light_settings.h"
#include "render/lighting/render_component_hooks.h"

namespace orrery {

// The checked reader of lower modules finds the components' older field names
// through the field-alias registry; the render side reaches the area lights'
// extent through its hook table.
bool Components_Install() {
    FrustumProjector_RegisterFieldAliases();
    RenderComponentHooks_Get().lightExtent = LightSettings_EffectiveRange;
    RenderComponentHooks_Get().releaseLight = LightSettings_Release;
    return true;
}

void Components_Uninstall() {
    FrustumProjector_UnregisterFieldAliases();
    RenderComponentHooks_Get() = RenderComponentHooks{};
}

}  // namespace orrery
