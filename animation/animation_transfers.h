// The stored forms of the animation module's settings objects, the
// project's own: the fields the setters write, in declaration order,
// version 1; the rig a controller animates as a reference. Playables,
// handles, graph attachments, pose caches and a body's per-frame goals are
// made again when the copy plays. A rig asset stores its blob's bytes (the
// settings its setter writes lie inside the blob).
#pragma once

#include "animation/body_goals.h"
#include "animation/body_pose.h"
#include "animation/controller_component.h"
#include "animation/graph_node.h"
#include "animation/guarded_object.h"
#include "animation/rig_description.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kAnimationFormVersion = 1;

ORRERY_DECLARE_TRANSFER(AngleDirectionComponent);
ORRERY_DECLARE_TRANSFER(BodyComponent);
ORRERY_DECLARE_TRANSFER(ControllerComponent);
ORRERY_DECLARE_TRANSFER(WeightedListComponent);
ORRERY_DECLARE_TRANSFER(GraphSource);
ORRERY_DECLARE_TRANSFER(PackedFlagsObject);
ORRERY_DECLARE_TRANSFER(RigAsset);
ORRERY_DECLARE_TRANSFER(DualFlagsObject);
ORRERY_DECLARE_TRANSFER(PointListObject);
ORRERY_DECLARE_TRANSFER(SampleListObject);
ORRERY_DECLARE_TRANSFER(VectorFieldObject);

}  // namespace orrery
