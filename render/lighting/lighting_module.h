// Start-up of the lighting side: what the current render settings supply to
// lower layers (a camera's background object, the screen items' fog). Main thread; uninstalling twice is
// harmless.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

// The classes the module declares, registered by its install step.
std::span<const EngineClass> Lighting_Classes();

bool Lighting_Install();
void Lighting_Uninstall();

}  // namespace orrery
