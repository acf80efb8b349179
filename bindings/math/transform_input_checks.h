// What the transform setters refuse before a tree is written: a position or
// a scale that is not finite would make the node's matrix, and that of every
// node below it, NaN, and so would a rotation with an infinite component
// (its normalisation divides infinity by infinity). A NaN rotation is passed
// on: the tree stores its fallback rotation for it.
#pragma once

#include <cmath>

#include "core/numeric/numeric_conversions.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {

inline void Transform_RequireFiniteVector(const Vector3f& value, const char* argument) {
    for (const float v : {value.x, value.y, value.z}) Script_RequireFinite(v, argument);
}

inline void Transform_RequireBoundedRotation(const Quaternionf& value, const char* argument) {
    for (const float v : {value.x, value.y, value.z, value.w})
        if (std::isinf(v)) [[unlikely]]
            Script_RaiseNotFinite(v, argument);
}

inline void Transform_RequirePose(const Vector3f& position, const Quaternionf& rotation) {
    Transform_RequireFiniteVector(position, "position");
    Transform_RequireBoundedRotation(rotation, "rotation");
}

}  // namespace orrery
