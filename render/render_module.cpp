#include "render/render_module.h"

namespace orrery {

// The render module fills no hook of a lower module yet. Its own step tables
// (the camera render and camera list steps) belong to the camera code, which
// installs them when it exists; until then they keep their do-nothing
// defaults.
bool Render_Install() { return true; }
void Render_Uninstall() {}

}  // namespace orrery
