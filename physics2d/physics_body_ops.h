// Operations on 2D physics bodies named by their handles, behind the script
// entry points of the handle-based interface.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "objects/identity/instance_id_ref.h"
#include "physics2d/physics_geometry_ops.h"
#include "physics2d/physics_settings_2d.h"

namespace orrery {

// A body of the world made from the definition; the new handle in the
// area, 0 when the key names no world, the world is stepping, or the
// definition holds a value the library refuses (reported).
uint64_t* PhysicsBody_Create(uint64_t* area, uint32_t world, const BodyDefinition2D* definition);

// The properties and actions of a body by handle. Getters answer zero
// (false, (0, 0)) for an invalid handle; setters and actions do nothing for
// an invalid handle, inside a step, or for a value the library refuses
// (non-finite numbers, negative damping, a kind outside 0..2).
Vector2f* PhysicsBody_GetPosition(Vector2f* area, uint64_t body);
Vector2f* PhysicsBody_GetLinearVelocity(Vector2f* area, uint64_t body);
Vector2f* PhysicsBody_GetRotation(Vector2f* area, uint64_t body);  // (cosine, sine)
Vector2f* PhysicsBody_GetWorldCenter(Vector2f* area, uint64_t body);
Vector2f* PhysicsBody_GetLocalCenter(Vector2f* area, uint64_t body);
Transform2D* PhysicsBody_GetTransform(Transform2D* area, uint64_t body);
MassData2D* PhysicsBody_GetMassData(MassData2D* area, uint64_t body);
// The union of its shapes' bounds ((0, 0, 0, 0) without shapes).
Bounds2D* PhysicsBody_GetBounds(Bounds2D* area, uint64_t body);
// Its state as a definition a new body could be made from.
BodyDefinition2D* PhysicsBody_GetDefinition(BodyDefinition2D* area, uint64_t body);

int32_t PhysicsBody_GetType(uint64_t body);
void PhysicsBody_SetType(uint64_t body, int32_t type);
float PhysicsBody_GetAngle(uint64_t body);
float PhysicsBody_GetAngularVelocity(uint64_t body);
void PhysicsBody_SetAngularVelocity(uint64_t body, float velocity);
float PhysicsBody_GetMass(uint64_t body);
float PhysicsBody_GetRotationalInertia(uint64_t body);  // about the centre of mass
float PhysicsBody_GetLinearDamping(uint64_t body);
void PhysicsBody_SetLinearDamping(uint64_t body, float damping);
float PhysicsBody_GetAngularDamping(uint64_t body);
void PhysicsBody_SetAngularDamping(uint64_t body, float damping);
float PhysicsBody_GetGravityScale(uint64_t body);
void PhysicsBody_SetGravityScale(uint64_t body, float scale);
bool PhysicsBody_IsAwake(uint64_t body);
bool PhysicsBody_IsEnabled(uint64_t body);
bool PhysicsBody_IsBullet(uint64_t body);
bool PhysicsBody_IsFixedRotation(uint64_t body);
bool PhysicsBody_IsSleepEnabled(uint64_t body);
int32_t PhysicsBody_GetShapeCount(uint64_t body);
int32_t PhysicsBody_GetJointCount(uint64_t body);
uint32_t PhysicsBody_GetWorld(uint64_t body);  // the world's handle
void PhysicsBody_ResetMassData(uint64_t body);
void PhysicsBody_SetAwake(uint64_t body, uint8_t on);
void PhysicsBody_SetEnabled(uint64_t body, uint8_t on);
void PhysicsBody_SetBullet(uint64_t body, uint8_t on);
void PhysicsBody_SetFixedRotation(uint64_t body, uint8_t on);
void PhysicsBody_SetSleepEnabled(uint64_t body, uint8_t on);
void PhysicsBody_ApplyTorque(uint64_t body, float torque, uint8_t wake);
void PhysicsBody_ApplyAngularImpulse(uint64_t body, float impulse, uint8_t wake);
void PhysicsBody_SetLinearVelocity(uint64_t body, Vector2f velocity);
// A new position, the rotation kept.
void PhysicsBody_SetPosition(uint64_t body, const Vector2f* position);
void PhysicsBody_SetTransform(uint64_t body, const Transform2D* transform);
// Mass, centre and inertia about the centre (dynamic bodies; mass > 0).
void PhysicsBody_SetMassData(uint64_t body, const MassData2D* mass);
// Points and vectors between the body's frame and the world.
Vector2f* PhysicsBody_GetWorldPoint(Vector2f* area, uint64_t body, const Vector2f* local);
Vector2f* PhysicsBody_GetLocalPoint(Vector2f* area, uint64_t body, const Vector2f* world);
Vector2f* PhysicsBody_GetWorldVector(Vector2f* area, uint64_t body, const Vector2f* local);
Vector2f* PhysicsBody_GetLocalVector(Vector2f* area, uint64_t body, const Vector2f* world);
Vector2f* PhysicsBody_GetVelocityAtWorldPoint(Vector2f* area, uint64_t body, const Vector2f* world);
Vector2f* PhysicsBody_GetVelocityAtLocalPoint(Vector2f* area, uint64_t body, const Vector2f* local);
// Forces and impulses; true when applied.
bool PhysicsBody_ApplyForce(uint64_t body, const Vector2f* force, const Vector2f* point, uint8_t wake);
bool PhysicsBody_ApplyLinearImpulse(uint64_t body, const Vector2f* impulse, const Vector2f* point, uint8_t wake);
bool PhysicsBody_ApplyForceToCenter(uint64_t body, const Vector2f* force, uint8_t wake);
bool PhysicsBody_ApplyLinearImpulseToCenter(uint64_t body, const Vector2f* impulse, uint8_t wake);
// The bounds of the body's shape i, in the order the body lists them (zero
// outside 0 .. count - 1).
Bounds2D* PhysicsBody_GetShapeBounds(Bounds2D* area, uint64_t body, int32_t index);
// The body's joint i and the body at its other end (zeros outside).
struct BodyJointLink2D {
    uint64_t joint;
    uint64_t otherBody;
};
static_assert(sizeof(BodyJointLink2D) == 16);
BodyJointLink2D* PhysicsBody_GetJointLink(BodyJointLink2D* area, uint64_t body, int32_t index);
// The bodies of a world whose shapes touch a disc (radius 0: the point),
// counted among the body types whose bit (1 << type) the mask sets, in the
// world's order: the index-th of them and how many there are.
struct BodyPointQuery2D {
    Vector2f point;
    float radius;
};
static_assert(sizeof(BodyPointQuery2D) == 12);
struct BodyQueryResult2D {
    uint64_t body;  // 0 when fewer match
    int32_t count;
    int32_t reserved;
};
static_assert(sizeof(BodyQueryResult2D) == 16);
BodyQueryResult2D* PhysicsBody_FindAtPoint(BodyQueryResult2D* area, uint32_t world, const BodyPointQuery2D* query,
                                           int32_t typeMask, int32_t index);
// The body's owner: the object its engine owner record names when one of
// the engine's components made the body, else the one a script named (0 for
// none). A script names the owner only of a body without an engine record:
// a component's body stays its component's.
InstanceIdRef* PhysicsBody_GetOwner(InstanceIdRef* area, uint64_t body);
void PhysicsBody_SetOwner(uint64_t body, const InstanceIdRef* owner);

// The rotation set from an angle, the position kept.
void PhysicsBody_SetAngle(uint64_t body, float angle);
// The rotational inertia about the body's origin (the library's own figure).
float PhysicsBody_GetInertia(uint64_t body);
// The word a script's definition gave the body.
uint64_t PhysicsBody_GetUserWord(uint64_t body);
void PhysicsBody_SetUserWord(uint64_t body, uint64_t word);
// The body's shape or joint i, in the order the body lists them (0 outside).
uint64_t PhysicsBody_GetShape(uint64_t body, int32_t index);
uint64_t PhysicsBody_GetJoint(uint64_t body, int32_t index);
// How many of its contacts touch; whether one touches the other body.
int32_t PhysicsBody_GetContactCount(uint64_t body);
bool PhysicsBody_IsTouching(uint64_t body, uint64_t other);
// How many chains lie on the body.
int32_t PhysicsBody_GetChainCount(uint64_t body);
// 1/2 m v^2 + 1/2 I w^2 (I about the centre of mass); |v|; I w.
float PhysicsBody_GetKineticEnergy(uint64_t body);
float PhysicsBody_GetSpeed(uint64_t body);
float PhysicsBody_GetAngularMomentum(uint64_t body);
// Every shape of the body a sensor or not.
void PhysicsBody_SetSensor(uint64_t body, uint8_t on);
// The body and every body a joint ties to it woken or put to sleep.
void PhysicsBody_SetJoinedAwake(uint64_t body, uint8_t on);
// Every shape's density (finite, not negative); with updateMass set the
// body's mass follows at once.
void PhysicsBody_SetDensity(uint64_t body, float density, uint8_t updateMass);
// The position moved by the offset, the rotation kept.
void PhysicsBody_Translate(uint64_t body, const Vector2f* offset);
// The centre of mass moved in the body's frame, mass and inertia about the
// centre kept (a dynamic body with mass).
void PhysicsBody_SetLocalCenter(uint64_t body, const Vector2f* center);
// Both velocities at once; a nonzero wake word wakes the body.
struct BodyVelocity2D {
    Vector2f linear;
    float angular;
    uint32_t wake;
};
static_assert(sizeof(BodyVelocity2D) == 16);
void PhysicsBody_SetVelocity(uint64_t body, const BodyVelocity2D* velocity);
// The body's switches as one word (0 for an invalid handle).
inline constexpr uint32_t kBodyFlagAwake = 1, kBodyFlagEnabled = 2, kBodyFlagBullet = 4,
                          kBodyFlagFixedRotation = 8, kBodyFlagSleepAllowed = 16;
uint32_t* PhysicsBody_GetFlags(uint32_t* area, uint64_t body);
// The body's touching contact i and the body on its other side (zeros
// outside).
struct BodyContactLink2D {
    uint64_t contact;
    uint64_t otherBody;
};
static_assert(sizeof(BodyContactLink2D) == 16);
BodyContactLink2D* PhysicsBody_GetContactLink(BodyContactLink2D* area, uint64_t body, int32_t index);
// The body's motion as one record. Setting it applies each part only when
// usable (the transform valid, velocities finite, dampings not negative,
// the gravity scale finite), the rest left as it was.
struct BodyMotion2D {
    Transform2D transform;
    Vector2f linearVelocity;
    float angularVelocity;
    float linearDamping;
    float angularDamping;
    float gravityScale;
};
static_assert(sizeof(BodyMotion2D) == 40);
BodyMotion2D* PhysicsBody_GetMotion(BodyMotion2D* area, uint64_t body);
void PhysicsBody_SetMotion(uint64_t body, const BodyMotion2D* motion);

}  // namespace orrery
