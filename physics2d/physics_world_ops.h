// Operations on a 2D physics world named by its key, behind the script
// entry points of the handle-based interface.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"

namespace orrery {

// The engine's report of a creation or change refused for a value the
// library would not accept (the object is not made, the world not changed).
void PhysicsOps_Refuse(const char* message, const char* file, int32_t line);

// A push away from a centre: every dynamic body of the world whose centre
// lies within the radius gets an impulse of the magnitude at its centre,
// pointing away from the centre. Answers the bodies pushed (0 for an
// invalid key, a non-finite value or a negative radius).
struct RadialImpulse2D {
    Vector2f center;
    float radius;
};
static_assert(sizeof(RadialImpulse2D) == 12);
int32_t PhysicsWorld_ApplyRadialImpulse(uint32_t world, const float* magnitude, const RadialImpulse2D* impulse);

}  // namespace orrery
