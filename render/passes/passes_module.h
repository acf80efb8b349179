// Start-up of the render passes: the scene draw the scene renderer hands each
// camera to, and the camera-pass routine the per-camera pass forwarding runs.
// Main thread; uninstalling twice is harmless. The class list holds the
// classes of the render layers that have no start-up step of their own (the
// view state and the shadow managers' objects) with the light-volume meshes.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

std::span<const EngineClass> Passes_Classes();

bool Passes_Install();
void Passes_Uninstall();

}  // namespace orrery
