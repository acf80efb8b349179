// Operations on 2D physics joints named by their handles, behind the script
// entry points of the handle-based interface.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "physics2d/physics_geometry_ops.h"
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
// The impulse the joint applied over the last step (its force times the
// step's length).
Vector2f* PhysicsJoint_GetReactionImpulse(Vector2f* area, uint64_t joint);
float PhysicsJoint_GetReactionTorque(uint64_t joint, float inverseStep);
bool PhysicsJoint_GetCollideConnected(uint64_t joint);
void PhysicsJoint_WakeBodies(uint64_t joint);
uint32_t PhysicsJoint_GetWorld(uint64_t joint);
// The word a script's definition gave the joint.
uint64_t PhysicsJoint_GetUserWord(uint64_t joint);
void PhysicsJoint_SetUserWord(uint64_t joint, uint64_t word);
// Both bodies enabled.
bool PhysicsJoint_IsEnabled(uint64_t joint);
// The body at the other end from the given one (0 for a body not joined).
uint64_t PhysicsJoint_GetOtherBody(uint64_t joint, uint64_t body);
bool PhysicsJoint_IsConnectedTo(uint64_t joint, uint64_t body);
// Whether shapes of the two bodies touch.
bool PhysicsJoint_AreBodiesTouching(uint64_t joint);
// Body B's angle less body A's; the speed of anchor B relative to anchor A.
float PhysicsJoint_GetRelativeAngle(uint64_t joint);
float PhysicsJoint_GetRelativeSpeed(uint64_t joint);
// mA mB / (mA + mB) (the one moving body's mass when the other has none).
float PhysicsJoint_GetReducedMass(uint64_t joint);
// Whether one end is a static body (or the world's own fixed body).
bool PhysicsJoint_HasFixedBody(uint64_t joint);
// The length of the reaction force given the step's inverse length.
float PhysicsJoint_GetReactionForceMagnitude(uint64_t joint, float inverseStep);
// The motor and limit switches of the kinds that have them (false for the
// others).
bool PhysicsJoint_IsMotorEnabled(uint64_t joint);
bool PhysicsJoint_IsLimitEnabled(uint64_t joint);
// Both bodies woken or put to sleep.
void PhysicsJoint_SetAwake(uint64_t joint, uint8_t on);
// The distance between the anchors in world space.
float* PhysicsJoint_GetSeparation(float* area, uint64_t joint);
// The anchors in world space as one segment (A to B).
Segment2D* PhysicsJoint_GetAnchors(Segment2D* area, uint64_t joint);
// The bodies' handles together (0 for the world's own fixed body).
struct JointBodies2D {
    uint64_t bodyA;
    uint64_t bodyB;
};
static_assert(sizeof(JointBodies2D) == 16);
JointBodies2D* PhysicsJoint_GetBodies(JointBodies2D* area, uint64_t joint);
// The settings of every joint kind in one record; a kind reads and writes the
// fields it has and leaves the others zero or unread:
//   distance: lower/upper (minimum and maximum length), length, stiffness,
//             damping
//   motor: maxForce, maxMotor (its maximum torque), correctionFactor
//   revolute, prismatic, wheel: the limit and motor flags, lower/upper,
//             motorSpeed, maxMotor (torque, or force for prismatic joints);
//             wheel joints also stiffness and damping
//   mouse: maxForce, stiffness, damping
// Setting applies each value only when the library would take it (finite;
// lengths, forces, torques, stiffness and damping not negative; limits in
// order; a correction factor in 0..1), and nothing inside a step.
inline constexpr uint32_t kJointSettingLimit = 1, kJointSettingMotor = 2;
struct JointSettings2D {
    uint32_t flags;
    float lower, upper;
    float motorSpeed;
    float maxMotor;
    float stiffness, damping;
    float length;
    float maxForce;
    float correctionFactor;
};
static_assert(sizeof(JointSettings2D) == 40);
JointSettings2D* PhysicsJoint_GetSettings(JointSettings2D* area, uint64_t joint);
void PhysicsJoint_SetSettings(uint64_t joint, const JointSettings2D* settings);

}  // namespace orrery
