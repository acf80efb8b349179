// Start-up and shutdown of the simulation module: Simulation_Install creates
// the global simulation settings; Simulation_Uninstall frees them, forgets
// the known scenes and clears the dispatch and every service table that the
// simulation in use filled. Main thread; both harmless when repeated.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

// The classes the module declares, registered by its install step.
std::span<const EngineClass> Simulation_Classes();

bool Simulation_Install();
void Simulation_Uninstall();

}  // namespace orrery
