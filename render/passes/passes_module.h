// Start-up of the render passes: the scene draw the scene renderer hands each
// camera to, and the camera-pass routine the per-camera pass forwarding runs.
// Main thread; uninstalling twice is harmless.
#pragma once

namespace orrery {

bool Passes_Install();
void Passes_Uninstall();

}  // namespace orrery
