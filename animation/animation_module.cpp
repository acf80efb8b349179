#include "animation/animation_module.h"

#include "animation/body_pose.h"

namespace orrery {

bool Animation_Install() {
    BodyPose_InstallHooks(BodyPose_EngineHooks());
    return true;
}

void Animation_Uninstall() { BodyPose_UninstallHooks(); }

}  // namespace orrery
