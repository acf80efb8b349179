#include "objects/objects_module.h"

#include "objects/draw_order_group.h"
#include "objects/instance_id_map.h"
#include "objects/loader_queries.h"
#include "objects/probe_data_build.h"

namespace orrery {
namespace {

void ClearHooks() {
    LoaderQueries_Install(nullptr);
    InstanceIdResolveHook = {};
    TetraMesh_SetBuilder(nullptr);
    DrawOrderGroup_SetInterestBits(-1, -1);
}

}  // namespace

void Objects_Install() { ClearHooks(); }

void Objects_Uninstall() { ClearHooks(); }

}  // namespace orrery
