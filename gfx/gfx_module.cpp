#include "gfx/gfx_module.h"

#include "gfx/textures/texture_load.h"

namespace orrery {

// The graphics module fills no hook of a lower module yet: textures, resource
// queries and render settings are called directly. It owns the texture-load
// pools and their read queue.
bool Gfx_Install() {
    TextureLoadPools_Init();
    return true;
}
void Gfx_Uninstall() { TextureLoadPools_Shutdown(); }

}  // namespace orrery
