// Start-up of the lighting side: the camera background the current render
// settings supply. Main thread; uninstalling twice is harmless.
#pragma once

namespace orrery {

bool Lighting_Install();
void Lighting_Uninstall();

}  // namespace orrery
