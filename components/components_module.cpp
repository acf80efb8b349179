#include "components/components_module.h"

#include "components/frustum_projector.h"
#include "components/renderer_flag_floats.h"

namespace orrery {

// The checked reader of lower modules finds the components' older field names
// through the field-alias registry; property-driving code finds the
// renderers' float properties in the float-binding registry.
bool Components_Install() {
    FrustumProjector_RegisterFieldAliases();
    RendererFlagFloats_Register();
    return true;
}

void Components_Uninstall() {
    FrustumProjector_UnregisterFieldAliases();
    RendererFlagFloats_Unregister();
}

}  // namespace orrery
