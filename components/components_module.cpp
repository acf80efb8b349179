#include "components/components_module.h"

#include "components/frustum_projector.h"

namespace orrery {

// The checked reader of lower modules finds the components' older field names
// through the field-alias registry.
bool Components_Install() {
    FrustumProjector_RegisterFieldAliases();
    return true;
}

void Components_Uninstall() { FrustumProjector_UnregisterFieldAliases(); }

}  // namespace orrery
