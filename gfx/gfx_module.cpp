#include "gfx/gfx_module.h"

namespace orrery {

// The graphics module fills no hook of a lower module yet: textures, resource
// queries and render settings are called directly.
bool Gfx_Install() { return true; }
void Gfx_Uninstall() {}

}  // namespace orrery
