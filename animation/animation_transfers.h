// The stored forms of the animation module's settings objects, the
// project's own: the fields the setters write, in declaration order,
// version 1; the rig a controller animates as a reference. Playables,
// handles, graph attachments and pose caches are made again when the copy
// plays.
#pragma once

#include "animation/body_pose.h"
#include "animation/controller_component.h"
#include "animation/graph_node.h"
#include "animation/guarded_object.h"

namespace orrery {

inline constexpr int16_t kAnimationFormVersion = 1;

#define ORRERY_ANIMATION_TRANSFER(Type) \
    template <class T>                  \
    void Type##_Transfer(Type& c, T& t)
ORRERY_ANIMATION_TRANSFER(AngleDirectionComponent);
ORRERY_ANIMATION_TRANSFER(ControllerComponent);
ORRERY_ANIMATION_TRANSFER(WeightedListComponent);
ORRERY_ANIMATION_TRANSFER(GraphSource);
ORRERY_ANIMATION_TRANSFER(PackedFlagsObject);
ORRERY_ANIMATION_TRANSFER(DualFlagsObject);
ORRERY_ANIMATION_TRANSFER(PointListObject);
ORRERY_ANIMATION_TRANSFER(SampleListObject);
ORRERY_ANIMATION_TRANSFER(VectorFieldObject);
#undef ORRERY_ANIMATION_TRANSFER

}  // namespace orrery
