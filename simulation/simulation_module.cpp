#include "simulation/simulation_module.h"

#include "simulation/sim_global_settings.h"
#include "simulation/sim_query_jobs.h"
#include "simulation/sim_scene_registry.h"

namespace orrery {

bool Simulation_Install() {
    SimGlobalSettings_Create();
    return true;
}

void Simulation_Uninstall() {
    SimQuery_CompletePending();
    SimScene_Clear();
    SimGlobalSettings_Destroy();
}

}  // namespace orrery
