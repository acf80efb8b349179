#include "simulation/simulation_module.h"

#include "simulation/external_dispatch.h"
#include "simulation/sim_body.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_joint.h"
#include "simulation/sim_query_jobs.h"
#include "simulation/sim_rigid.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_shape.h"
#include "simulation/sim_source_shape.h"

namespace orrery {

bool Simulation_Install() {
    SimGlobalSettings_Create();
    return true;
}

void Simulation_Uninstall() {
    SimQuery_CompletePending();
    SimScene_Clear();
    SimGlobalSettings_Destroy();
    // Whatever simulation answered (the library's stand-in or a host's) is
    // gone after shutdown: nothing may call into it again.
    ExternalDispatchFn = nullptr;
    SimSettings_ServiceSetters = {};
    SimSettings_ObjectServices = {};
    SimScene_Services = {};
    g_simShapeServices = {};
    g_simQueryEveryServices = {};
    g_simBodyLinkServices = {};
    g_simBodyQueryServices = {};
    g_simJointServices = {};
    SimRigid_ServiceAccessors = {};
    g_simLookupServices = {};
    SimQuery_Prepare = nullptr;
    g_simQueryFinish = nullptr;
}

}  // namespace orrery
