// Start-up of the render-side texture classes: the cube texture's entries in
// the class-transfer table. Main thread; uninstalling twice is harmless.
#pragma once

namespace orrery {

bool Textures_Install();
void Textures_Uninstall();

}  // namespace orrery
