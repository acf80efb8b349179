#include "animation/animation_module.h"

#include "animation/body_goals.h"
#include "animation/body_pose.h"
#include "animation/graph_node.h"
#include "animation/named_parameters.h"

namespace orrery {

bool Animation_Install() {
    GraphNode_InitPool();
    BodyPose_InstallHooks(BodyPose_EngineHooks());
    BodyGoal_InstallHooks(BodyGoal_EngineHooks());
    ParameterService_InstallHooks(ParameterService_EngineHooks());
    return true;
}

void Animation_Uninstall() {
    ParameterService_UninstallHooks();
    BodyGoal_UninstallHooks();
    BodyPose_UninstallHooks();
    GraphNode_DestroyPool();
}

}  // namespace orrery
