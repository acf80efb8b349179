/*
 * Builds the table through which scripts work on physics bodies, shapes and joints that they hold
 * by handle. No entry point is written out: each row instantiates a template from a native
 * operation and one form per argument after the handle, and the form decides how the script's
 * argument is converted. Rows that return a structure use Get, the owner object has its own object
 * entry, and the remaining rows use Forward. A wrong form can still compile, so a row has to be
 * checked against both the operation's parameters and the script's declaration.
 */
#include "bindings/script7/physics_object_bindings.h"

#include "physics2d/physics_body_ops.h"
#include "physics2d/physics_joint_ops.h"
#include "physics2d/physics_shape_ops.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// The body group: the handle read from the first address; flags as 0 or 1
// wherever they stand; vectors and transforms copied into the entry
// point's frame; structure results copied to the out address given last.
template <auto Operation, class... Forms>
inline constexpr auto& Forward = ScriptEntry<Operation, TargetWord, Forms...>::Call;
// Differs from Forward in the signature the script sees: one more address follows the ordinary
// arguments, and the structure is written there instead of being returned.
// BodyHandle_GetWorldPoint, for example, is called with the handle's address, the point's address
// and the out address, in that order, though its row lists a single Copy. The out address has no
// form of its own. Moving a row between Get and Forward changes the argument list, so the script's
// declaration has to change with it. Plain numbers, flags and handles come back directly and
// belong in Forward.
template <auto Operation, class... Forms>
inline constexpr auto& Get = ScriptOutEntry<Operation, TargetWord, Forms...>::Call;
using Same = ArgSame;
using Flag = ArgFlag;
using Copy = ArgLocalCopy;
using Value = ArgByValue;

// Forms stand in the order of the operation's parameters, with the handle left out.
// BodyHandle_ApplyForce has Copy, Copy, Flag: two records given by address and copied into the
// entry point's frame, then a flag brought to 0 or 1. Same passes a scalar unchanged, as in
// SetAngle-style setters with one number. Copy and Value both start from an address, but Copy
// hands the operation a local copy while Value reads a small vector and passes it by value, as
// SetLinearVelocity and TestPoint need. ShapeHandle_SetDensity takes a number and then a flag, so
// its forms are Same, Flag.
const BindingEntry kBindings[] = {
    // Forwarders.
    Binding("BodyHandle_GetType", &Forward<&PhysicsBody_GetType>),
    Binding("BodyHandle_SetType", &Forward<&PhysicsBody_SetType, Same>),
    Binding("BodyHandle_GetAngle", &Forward<&PhysicsBody_GetAngle>),
    Binding("BodyHandle_GetAngularVelocity", &Forward<&PhysicsBody_GetAngularVelocity>),
    Binding("BodyHandle_SetAngularVelocity", &Forward<&PhysicsBody_SetAngularVelocity, Same>),
    Binding("BodyHandle_GetMass", &Forward<&PhysicsBody_GetMass>),
    Binding("BodyHandle_GetRotationalInertia", &Forward<&PhysicsBody_GetRotationalInertia>),
    Binding("BodyHandle_GetLinearDamping", &Forward<&PhysicsBody_GetLinearDamping>),
    Binding("BodyHandle_SetLinearDamping", &Forward<&PhysicsBody_SetLinearDamping, Same>),
    Binding("BodyHandle_GetAngularDamping", &Forward<&PhysicsBody_GetAngularDamping>),
    Binding("BodyHandle_SetAngularDamping", &Forward<&PhysicsBody_SetAngularDamping, Same>),
    Binding("BodyHandle_GetGravityScale", &Forward<&PhysicsBody_GetGravityScale>),
    Binding("BodyHandle_SetGravityScale", &Forward<&PhysicsBody_SetGravityScale, Same>),
    Binding("BodyHandle_IsAwake", &Forward<&PhysicsBody_IsAwake>),
    Binding("BodyHandle_IsEnabled", &Forward<&PhysicsBody_IsEnabled>),
    Binding("BodyHandle_IsBullet", &Forward<&PhysicsBody_IsBullet>),
    Binding("BodyHandle_IsFixedRotation", &Forward<&PhysicsBody_IsFixedRotation>),
    Binding("BodyHandle_IsSleepEnabled", &Forward<&PhysicsBody_IsSleepEnabled>),
    Binding("BodyHandle_GetShapeCount", &Forward<&PhysicsBody_GetShapeCount>),
    Binding("BodyHandle_GetJointCount", &Forward<&PhysicsBody_GetJointCount>),
    Binding("BodyHandle_GetWorld", &Forward<&PhysicsBody_GetWorld>),
    Binding("BodyHandle_ResetMassData", &Forward<&PhysicsBody_ResetMassData>),
    // Flags in second or third place.
    Binding("BodyHandle_SetAwake", &Forward<&PhysicsBody_SetAwake, Flag>),
    Binding("BodyHandle_SetEnabled", &Forward<&PhysicsBody_SetEnabled, Flag>),
    Binding("BodyHandle_SetBullet", &Forward<&PhysicsBody_SetBullet, Flag>),
    Binding("BodyHandle_SetFixedRotation", &Forward<&PhysicsBody_SetFixedRotation, Flag>),
    Binding("BodyHandle_SetSleepEnabled", &Forward<&PhysicsBody_SetSleepEnabled, Flag>),
    Binding("BodyHandle_ApplyTorque", &Forward<&PhysicsBody_ApplyTorque, Same, Flag>),
    Binding("BodyHandle_ApplyAngularImpulse", &Forward<&PhysicsBody_ApplyAngularImpulse, Same, Flag>),
    // An 8-byte vector read from its address.
    Binding("BodyHandle_SetLinearVelocity", &Forward<&PhysicsBody_SetLinearVelocity, Value>),
    // Records copied.
    Binding("BodyHandle_SetPosition", &Forward<&PhysicsBody_SetPosition, Copy>),
    Binding("BodyHandle_SetTransform", &Forward<&PhysicsBody_SetTransform, Copy>),
    Binding("BodyHandle_SetMassData", &Forward<&PhysicsBody_SetMassData, Copy>),
    Binding("BodyHandle_ApplyForce", &Forward<&PhysicsBody_ApplyForce, Copy, Copy, Flag>),
    Binding("BodyHandle_ApplyLinearImpulse", &Forward<&PhysicsBody_ApplyLinearImpulse, Copy, Copy, Flag>),
    Binding("BodyHandle_ApplyForceToCenter", &Forward<&PhysicsBody_ApplyForceToCenter, Copy, Flag>),
    Binding("BodyHandle_ApplyLinearImpulseToCenter", &Forward<&PhysicsBody_ApplyLinearImpulseToCenter, Copy, Flag>),
    // Structure results.
    Binding("BodyHandle_GetPosition", &Get<&PhysicsBody_GetPosition>),
    Binding("BodyHandle_GetLinearVelocity", &Get<&PhysicsBody_GetLinearVelocity>),
    Binding("BodyHandle_GetRotation", &Get<&PhysicsBody_GetRotation>),
    Binding("BodyHandle_GetWorldCenter", &Get<&PhysicsBody_GetWorldCenter>),
    Binding("BodyHandle_GetLocalCenter", &Get<&PhysicsBody_GetLocalCenter>),
    Binding("BodyHandle_GetTransform", &Get<&PhysicsBody_GetTransform>),
    Binding("BodyHandle_GetMassData", &Get<&PhysicsBody_GetMassData>),
    Binding("BodyHandle_GetBounds", &Get<&PhysicsBody_GetBounds>),
    Binding("BodyHandle_GetDefinition", &Get<&PhysicsBody_GetDefinition>),
    Binding("BodyHandle_GetWorldPoint", &Get<&PhysicsBody_GetWorldPoint, Copy>),
    Binding("BodyHandle_GetLocalPoint", &Get<&PhysicsBody_GetLocalPoint, Copy>),
    Binding("BodyHandle_GetWorldVector", &Get<&PhysicsBody_GetWorldVector, Copy>),
    Binding("BodyHandle_GetLocalVector", &Get<&PhysicsBody_GetLocalVector, Copy>),
    Binding("BodyHandle_GetVelocityAtWorldPoint", &Get<&PhysicsBody_GetVelocityAtWorldPoint, Copy>),
    Binding("BodyHandle_GetVelocityAtLocalPoint", &Get<&PhysicsBody_GetVelocityAtLocalPoint, Copy>),
    // The owner object.
    Binding("BodyHandle_GetOwnerObject", &ScriptObjectEntry<&PhysicsBody_GetOwner, TargetWord>::Call),

    // The shape group.
    Binding("ShapeHandle_GetDensity", &Forward<&PhysicsShape_GetDensity>),
    Binding("ShapeHandle_SetDensity", &Forward<&PhysicsShape_SetDensity, Same, Flag>),
    Binding("ShapeHandle_GetFriction", &Forward<&PhysicsShape_GetFriction>),
    Binding("ShapeHandle_SetFriction", &Forward<&PhysicsShape_SetFriction, Same>),
    Binding("ShapeHandle_GetRestitution", &Forward<&PhysicsShape_GetRestitution>),
    Binding("ShapeHandle_SetRestitution", &Forward<&PhysicsShape_SetRestitution, Same>),
    Binding("ShapeHandle_IsSensor", &Forward<&PhysicsShape_IsSensor>),
    Binding("ShapeHandle_SetSensor", &Forward<&PhysicsShape_SetSensor, Flag>),
    Binding("ShapeHandle_GetType", &Forward<&PhysicsShape_GetType>),
    Binding("ShapeHandle_GetBody", &Forward<&PhysicsShape_GetBody>),
    Binding("ShapeHandle_GetChain", &Forward<&PhysicsShape_GetChain>),
    Binding("ShapeHandle_SetFilter", &Forward<&PhysicsShape_SetFilter, Copy>),
    Binding("ShapeHandle_TestPoint", &Forward<&PhysicsShape_TestPoint, Value>),
    Binding("ShapeHandle_GetFilter", &Get<&PhysicsShape_GetFilter>),
    Binding("ShapeHandle_GetCircle", &Get<&PhysicsShape_GetCircle>),
    Binding("ShapeHandle_GetSegment", &Get<&PhysicsShape_GetSegment>),
    Binding("ShapeHandle_GetPolygon", &Get<&PhysicsShape_GetPolygon>),
    Binding("ShapeHandle_GetBounds", &Get<&PhysicsShape_GetBounds>),
    Binding("ShapeHandle_GetMassData", &Get<&PhysicsShape_GetMassData>),
    Binding("ShapeHandle_RayCast", &Get<&PhysicsShape_RayCast, Same>),

    // What every joint answers.
    Binding("JointHandle_GetType", &Forward<&PhysicsJoint_GetType>),
    Binding("JointHandle_GetBodyA", &Forward<&PhysicsJoint_GetBodyA>),
    Binding("JointHandle_GetBodyB", &Forward<&PhysicsJoint_GetBodyB>),
    Binding("JointHandle_GetReactionTorque", &Forward<&PhysicsJoint_GetReactionTorque, Same>),
    Binding("JointHandle_GetCollideConnected", &Forward<&PhysicsJoint_GetCollideConnected>),
    Binding("JointHandle_WakeBodies", &Forward<&PhysicsJoint_WakeBodies>),
    Binding("JointHandle_GetWorld", &Forward<&PhysicsJoint_GetWorld>),
    Binding("JointHandle_GetAnchorA", &Get<&PhysicsJoint_GetAnchorA>),
    Binding("JointHandle_GetAnchorB", &Get<&PhysicsJoint_GetAnchorB>),
    Binding("JointHandle_GetReactionForce", &Get<&PhysicsJoint_GetReactionForce, Same>),
};

}  // namespace

// Hands out the table without registering it. kBindings has static storage, so the names and
// function addresses in it stay valid for as long as the program runs, and a caller may search the
// rows by name at any time.
BindingTable PhysicsObjectBindings_Bindings() { return kBindings; }

// Registers the same rows that the function above returns. Body, shape and joint rows go in
// together with this one call, so a row added to kBindings needs no further step here.
void PhysicsObjectBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
