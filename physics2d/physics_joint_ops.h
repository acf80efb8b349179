// Operations on 2D physics joints named by their handles, behind the script
// entry points of the handle-based interface.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "physics2d/physics_settings_2d.h"

namespace orrery {

// A joint of the world between the definition's two bodies; the new handle
// in the area, 0 when the key names no world, a body is not valid, not of
// that world or both are the same, the world is stepping, or a value is one
// the library refuses (reported).
uint64_t* PhysicsJoint_CreateDistance(uint64_t* area, uint32_t world, const DistanceJointDefinition2D* definition);
uint64_t* PhysicsJoint_CreateMotor(uint64_t* area, uint32_t world, const MotorJointDefinition2D* definition);
uint64_t* PhysicsJoint_CreateRevolute(uint64_t* area, uint32_t world, const RevoluteJointDefinition2D* definition);
uint64_t* PhysicsJoint_CreatePrismatic(uint64_t* area, uint32_t world,
                                       const PrismaticJointDefinition2D* definition);
uint64_t* PhysicsJoint_CreateMouse(uint64_t* area, uint32_t world, const MouseJointDefinition2D* definition);
// The same with the world's own fixed body in place of body A: body B is
// pulled towards the target without a body of the script's to hold on to.
uint64_t* PhysicsJoint_CreateMouseOnWorld(uint64_t* area, uint32_t world, const MouseJointDefinition2D* definition);
uint64_t* PhysicsJoint_CreateWheel(uint64_t* area, uint32_t world, const WheelJointDefinition2D* definition);

// What every joint answers by handle (zero for an invalid handle).
// The library's joint kind (its own numbering).
int32_t PhysicsJoint_GetType(uint64_t joint);
// The bodies' handles (0 for the world's own fixed body).
uint64_t PhysicsJoint_GetBodyA(uint64_t joint);
uint64_t PhysicsJoint_GetBodyB(uint64_t joint);
// The anchors in world space.
Vector2f* PhysicsJoint_GetAnchorA(Vector2f* area, uint64_t joint);
Vector2f* PhysicsJoint_GetAnchorB(Vector2f* area, uint64_t joint);
// The force and torque the joint applied over the last step, given the
// inverse of its length.
Vector2f* PhysicsJoint_GetReactionForce(Vector2f* area, uint64_t joint, float inverseStep);
float PhysicsJoint_GetReactionTorque(uint64_t joint, float inverseStep);
bool PhysicsJoint_GetCollideConnected(uint64_t joint);
void PhysicsJoint_WakeBodies(uint64_t joint);
uint32_t PhysicsJoint_GetWorld(uint64_t joint);

}  // namespace orrery
