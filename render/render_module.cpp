#include "render/render_module.h"

#include "render/render_device_state.h"

namespace orrery {

// The render module fills no hook of a lower module yet. Its own step tables
// (the camera render and camera list steps) belong to the camera code, which
// installs them when it exists; until then they keep their do-nothing
// defaults.
bool Render_Install() { return true; }
// The engine's device state goes back to its start-up values.
void Render_Uninstall() { RenderDeviceState_Reset(); }

}  // namespace orrery
