// Units and bounds shared by the 2D body and joint components. Scripts give
// angles in degrees; Box2D keeps radians.
#pragma once

#include <box2d/b2_math.h>

namespace orrery {

inline constexpr float kRadiansToAngleUnit = 57.29577951308232f;
inline constexpr float kAngleUnitToRadians = 0.017453292519943295f;
// Bounds of the values a script may hand a body or joint.
inline constexpr float kPhysicsValueMax = 1000000.0f;
inline constexpr float kPhysicsValueMin = -1000000.0f;
// The smallest step (and inertia) the components accept.
inline constexpr float kMinTimeStep = 0.0001f;
// What vector getters answer when there is nothing to read.
inline const b2Vec2 DefaultVector2{0.0f, 0.0f};
inline const b2Vec2 DefaultForceVector2{0.0f, 0.0f};

// Lower bound by an ordered test first, then the smaller of the upper bound
// and the value: a NaN comes through unchanged.
inline float Physics2D_Clamp(float value, float lower, float upper) {
    if (lower > value) return lower;
    return upper < value ? upper : value;
}

}  // namespace orrery
