#include "bindings/script3/body_bindings.h"

#include "animation/body_pose.h"
#include "core/numeric/numeric_conversions.h"
#include "math/transform_tree.h"

namespace orrery {
namespace {

// Results go to the out records the runtime passes; the routines take their
// arguments as scripts give them, so each entry point is its engine call.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Quaternion_RotateVector),
    ORRERY_ENTRY_POINT(Quaternion_Normalize),
    ORRERY_ENTRY_POINT(TransformTree_WorldRotation2),
    ORRERY_ENTRY_POINT(BodyPose_WorldRotationDelta),
    ORRERY_ENTRY_POINT(BodyPose_GoalRotation),
    ORRERY_ENTRY_POINT(BodyPose_CenterOfMass),
    ORRERY_ENTRY_POINT(BodyPose_BlobRotation),
    ORRERY_ENTRY_POINT(Component_SetAngle),
};

}  // namespace

BindingTable BodyBindings_Table() { return kBindings; }

void BodyBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
