// Start-up of the render-side texture classes: the cube texture's entries in
// the class-transfer table. Main thread; uninstalling twice is harmless.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

// The classes the module declares, registered by its install step.
std::span<const EngineClass> Textures_Classes();

bool Textures_Install();
void Textures_Uninstall();

}  // namespace orrery
