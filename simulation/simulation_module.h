// Start-up and shutdown of the simulation module: Simulation_Install creates
// the global simulation settings; Simulation_Uninstall frees them and forgets
// the known scenes. Main thread; both harmless when repeated.
#pragma once

namespace orrery {

bool Simulation_Install();
void Simulation_Uninstall();

}  // namespace orrery
