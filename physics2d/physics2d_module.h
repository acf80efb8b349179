// Start-up and shutdown of the 2D physics module: Physics2D_Install creates
// the settings object and the world manager and sets the layer-pair
// operations; Physics2D_Uninstall frees them. Main thread; both harmless
// when repeated.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

// The classes the module declares, registered by its install step.
std::span<const EngineClass> Physics2D_Classes();

bool Physics2D_Install();
void Physics2D_Uninstall();

}  // namespace orrery
