// Start-up and shutdown of the animation module: Animation_Install puts the
// engine services the accessors call behind their hook tables;
// Animation_Uninstall clears them. Main thread.
#pragma once

namespace orrery {

bool Animation_Install();
void Animation_Uninstall();

}  // namespace orrery
