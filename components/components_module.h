// Start-up and shutdown of the components module: Components_Install sets every hook and
// registry the module provides to the modules below it, Components_Uninstall clears
// them. Both run on the main thread from the library's start-up steps. A
// second install without an uninstall between stops the process, as every
// install-once hook slot does; a repeated uninstall is harmless.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

// The classes the module declares, registered by its install step.
std::span<const EngineClass> Components_Classes();

bool Components_Install();
void Components_Uninstall();

}  // namespace orrery
