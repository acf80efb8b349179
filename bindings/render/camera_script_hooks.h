// The camera's managed notifications: the pre-render and post-render
// methods around a render and the depth-texture-mode change. The engine
// calls them through hooks these bindings install; each wraps the camera,
// calls the engine-known method and reports what the script throws.
#pragma once

namespace orrery {

void CameraScriptHooks_Install();
void CameraScriptHooks_Uninstall();

}  // namespace orrery
