#include "render/render_module.h"

#include "render/render_device_state.h"
#include "render/overlay/sphere_group.h"
#include "services/occlusion_service.h"

namespace orrery {

// The render module fills no hook of a lower module yet. Its own step tables
// (the camera render and camera list steps) belong to the camera code, which
// installs them when it exists; until then they keep their do-nothing
// defaults.
bool Render_Install() {
    // Culling asks the occlusion service; the stand-in answers conservatively.
    OcclusionService_Set(&OcclusionStandIn_Get()->service);
    SphereGroupRegistry_Create();
    return true;
}
// The engine's device state goes back to its start-up values.
void Render_Uninstall() {
    SphereGroupRegistry_Destroy();
    OcclusionService_Set(nullptr);
    RenderDeviceState_Reset();
}

}  // namespace orrery
