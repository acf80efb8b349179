// Start-up of the lighting side: what the current render settings supply to
// lower layers (a camera's background object, the screen items' fog). Main thread; uninstalling twice is
// harmless.
#pragma once

namespace orrery {

bool Lighting_Install();
void Lighting_Uninstall();

}  // namespace orrery
