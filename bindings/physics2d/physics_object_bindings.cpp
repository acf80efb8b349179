/*
 * Builds the table through which scripts reach single 2D physics objects and a set of static
 * geometry queries. Each row pairs a script-visible name with a function generated from an
 * operation and a list of argument forms, so a call runs from the script through that generated
 * entry into the operation. The rows stand in one array per group; the arrays are joined once, on
 * first use, into one vector that both the table accessor and the registration use. Alongside,
 * managed references are kept as runtime handles stored per physics id, and the function that
 * frees them is handed to the physics side as a hook. Installing that hook and registering the
 * table are separate calls.
 */
#include "bindings/physics2d/physics_object_bindings.h"

#include "physics2d/physics_body_ops.h"
#include "physics2d/physics_joint_kinds_ops.h"
#include "physics2d/physics_joint_ops.h"
#include "physics2d/physics_object_ops.h"
#include "physics2d/physics_shape_ops.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_runtime_api.h"

#include <vector>

namespace orrery {
namespace {

// The body group: the handle read from the first address; flags as 0 or 1
// wherever they stand; vectors and transforms copied into the entry
// point's frame; structure results copied to the out address given last.
template <auto Operation, class... Forms>
inline constexpr auto& Forward = ScriptEntry<Operation, TargetWord, Forms...>::Call;
// Differs from Forward in where the result goes: through an out address after the other arguments,
// not as the return value. Forms describe the arguments between the handle and that address, in
// order. BodyHandle_GetWorldPoint, for example, lists one Copy: handle, point, out address. Being
// a reference to Call, the variable makes &Get<...> the address of Call itself, which is what a
// row stores.
template <auto Operation, class... Forms>
inline constexpr auto& Get = ScriptOutEntry<Operation, TargetWord, Forms...>::Call;
using Same = ArgSame;
using Flag = ArgFlag;
using Copy = ArgLocalCopy;
using Value = ArgByValue;

// The joint kinds: one line per accessor of the library joint, over the
// kind's templates.
template <class J, b2JointType K, auto Getter>
inline constexpr auto& KindGet = ScriptEntry<&PhysicsJointKind_Get<J, K, Getter>, TargetWord>::Call;
// For getters that need a float from the script, here the motor torque of revolute and wheel
// joints and the motor force of prismatic ones. In Box2D that float is the inverse time step,
// multiplied by the impulse of the last step: with 60 steps a second it is 60, and an impulse of
// 0.5 reads as 30. The member type is spelled out, so a getter without the parameter does not
// compile here.
template <class J, b2JointType K, float (J::*Getter)(float) const>
inline constexpr auto& KindGetAt = ScriptEntry<&PhysicsJointKind_GetAt<J, K, Getter>, TargetWord, ArgSame>::Call;
// For accessors that return a reference to a vector inside the joint, such as local anchors, the
// motor's linear offset or the mouse target. The spelled-out type keeps out accessors that return
// a b2Vec2 by value, as Box2D's world anchors do. ScriptEntry is used, so the vector comes back as
// the entry's own result and the script passes no out address.
template <class J, b2JointType K, const b2Vec2& (J::*Getter)() const>
inline constexpr auto& KindGetVector = ScriptEntry<&PhysicsJointKind_GetVector<J, K, Getter>, TargetWord>::Call;
// Takes the same kind of getter as KindGetVector but writes the vector to an out address.
// PrismaticJointHandle_GetLocalAxisA is the one row that uses it, while the wheel joint's accessor
// of the same name returns its vector. The two forms take different arguments, so exchanging them
// in a row means changing the script's declaration of that entry point as well.
template <class J, b2JointType K, const b2Vec2& (J::*Getter)() const>
inline constexpr auto& KindGetVectorOut =
    ScriptOutEntry<&PhysicsJointKind_GetVectorInto<J, K, Getter>, TargetWord>::Call;
// Setter is auto because Box2D's setters differ in return type: the distance joint's length
// setters return a float, the motor speed setters nothing. Rule picks the range the value has to
// meet. The default suits quantities with a sign, such as a motor speed, where a negative value
// means turning the other way; sizes and strengths name kNonNegative, and the motor joint's
// correction factor names UnitInterval, since Box2D expects it between 0 and 1.
template <class J, b2JointType K, auto Setter, JointValueRule Rule = JointValueRule::Finite>
inline constexpr auto& KindSet = ScriptEntry<&PhysicsJointKind_Set<J, K, Setter, Rule>, TargetWord, ArgSame>::Call;
// For the switches of a joint, here its limit and its motor. The argument goes through ArgFlag and
// not ArgSame because a C++ bool may hold nothing but 0 or 1: a byte such as 2 read as a bool is
// undefined behaviour, and a test on it could go either way.
template <class J, b2JointType K, void (J::*Setter)(bool)>
inline constexpr auto& KindFlag = ScriptEntry<&PhysicsJointKind_SetFlag<J, K, Setter>, TargetWord, ArgFlag>::Call;
// The vector's address is handed on unchanged, in contrast to the body setters above, whose
// vectors mostly go through Copy. The rows for the motor's linear offset and the mouse target use
// it. There is no Rule to choose as in KindSet, because the ranges there are about single numbers
// and a vector's components may have either sign.
template <class J, b2JointType K, void (J::*Setter)(const b2Vec2&)>
inline constexpr auto& KindSetVector =
    ScriptEntry<&PhysicsJointKind_SetVector<J, K, Setter>, TargetWord, ArgSame>::Call;
// Both limits travel in one call because Box2D expects the lower one not to exceed the upper one
// at any time. Moving a range from [0, 1] to [2, 3] with two separate setters, lower first, would
// pass through [2, 1]. No member pointer is given: the joint class and its type constant are all
// that a row names. Revolute, prismatic and wheel joints use it.
template <class J, b2JointType K>
inline constexpr auto& KindLimits = ScriptEntry<&PhysicsJointKind_SetLimits<J, K>, TargetWord, ArgSame, ArgSame>::Call;

using Distance = b2DistanceJoint;
using Motor = b2MotorJoint;
using Revolute = b2RevoluteJoint;
using Prismatic = b2PrismaticJoint;
using Mouse = b2MouseJoint;
using Wheel = b2WheelJoint;
// The K that goes with each J above. Box2D reports a joint's class through this enumeration, and
// treating a joint as a class it does not have is undefined behaviour, so the constant has to name
// the very class in J. Nothing in the variable templates here ties the two together: Wheel has to
// be written with kWheel, and a row copied from another joint kind needs both changed.
constexpr b2JointType kDistance = e_distanceJoint, kMotor = e_motorJoint, kRevolute = e_revoluteJoint,
                      kPrismatic = e_prismaticJoint, kMouse = e_mouseJoint, kWheel = e_wheelJoint;
// Shortens the rows for lengths, stiffness, damping and the largest force or torque, where a
// negative value has no meaning. Zero does have one: a largest motor torque of 0 leaves the motor
// without effect, and a stiffness of 0 turns a distance joint's spring off. Leave it away for
// speeds and offsets, which need their sign.
constexpr JointValueRule kNonNegative = JointValueRule::NonNegative;

// The managed reference a handle keeps: the engine holds a handle of the
// runtime (so a collection keeps the object and a moved object is still
// found), released when it is replaced or the handle's object goes. A
// handle of a runtime no longer attached is left alone.
bool ManagedReference_IsLive(uint64_t word) {
    // The validity test is optional in the runtime's function table. When its pointer is null the
    // handle counts as live, since there is nothing to ask; otherwise the runtime decides whether
    // the word belongs to the current domain. The null test has to stand first, so that the call
    // on the right is made only when the function exists. A word of 0 gets no special treatment
    // here; ManagedReference_Get sorts it out before asking.
    return g_scriptRuntime.ScriptRuntime_HandleIsValidInDomain == nullptr ||
           ScriptRuntimeApi_HandleIsValidInDomain(word);
}
// Frees a handle made by ManagedReference_Set. It gets a copy of the word and no physics id, so it
// cannot clear the place where the word was stored: whoever calls it has to drop or overwrite that
// word, or the same handle could be freed a second time. PhysicsObjectBindings_Install passes this
// function on as the hook, which fixes its signature.
void ManagedReference_Release(uint64_t word) {
    // Both tests are needed. With no runtime functions set, ManagedReference_IsLive answers true
    // because its own pointer is null, so liveness alone would lead to a call of a missing free
    // function; the first test stops that. With a runtime present, the second test leaves a handle
    // of another domain alone, where the same number might by now stand for something else.
    if (g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr && ManagedReference_IsLive(word))
        ScriptRuntimeApi_FreeHandle(word);
}
// Makes a handle for the object and hands it to the store under this kind and id. The handle comes
// first because the store takes a finished word. When the store accepts, the handle belongs to it;
// when it refuses, the handle still belongs to this function. The word that was stored before is
// not touched here, so freeing it is left to the release hook. Kind is a template argument, which
// leaves the script a plain call with a handle and an object.
template <PhysicsIdKind Kind>
void ManagedReference_Set(uint64_t id, ScriptObject* reference) {
    // A null reference makes no handle and becomes 0, the word ManagedReference_Get reads as no
    // reference. Passing null is therefore how a script clears what it set earlier, and it takes
    // the same path through the store as setting an object.
    const ManagedHandle handle = reference != nullptr ? ScriptRuntimeApi_NewHandle(reference, 0) : 0;
    // A refused handle has no owner, and left alone it would keep its object from being collected
    // for as long as the runtime runs, so it is freed at once. With an object and a refusing
    // store, the handle is made, turned down and freed; with null and a refusing store, the word
    // is 0 and there is nothing to free. The liveness test is not needed for a handle made two
    // steps earlier by the attached runtime.
    if (!PhysicsIds_SetManagedReference(Kind, id, handle) && handle != 0) ScriptRuntimeApi_FreeHandle(handle);
}
// Gives the object behind the stored handle, or null when no reference is stored or the handle is
// no longer live. The handle stays with the store and no new one is made, so reading has nothing
// to release afterwards. The object is looked up through the handle on each call, because the
// collector may have moved it since the last one; keep the id and ask again instead of keeping the
// pointer.
template <PhysicsIdKind Kind>
ScriptObject* ManagedReference_Get(uint64_t id) {
    // The word is read once into a local, so the two tests and the lookup below all work on the
    // same value even if the stored one is replaced in between.
    const uint64_t handle = PhysicsIds_ManagedReference(Kind, id);
    // The conditional binds more loosely than &&, so this reads as: if the word is not 0 and is
    // live, its target, else null. The order matters: 0 is sorted out before the runtime is asked
    // about it, and the target is looked up only for a handle the runtime still knows. After a
    // change of domain the old word may still be stored, and the script then gets null.
    return handle != 0 && ManagedReference_IsLive(handle) ? ScriptRuntimeApi_HandleTarget(handle) : nullptr;
}

// The object-reference entry points every handle kind has, in this order:
// set and get the linked object, set and get the managed reference; and the
// 40-byte record of the script's values.
template <PhysicsIdKind Kind>
inline constexpr auto& SetLinked = ScriptEntry<&PhysicsObject_SetLinkedObject<Kind>, TargetWord, ArgObject>::Call;
// Object results have an entry form of their own, ScriptObjectEntry, the counterpart of the
// ArgObject form that SetLinked uses for its argument. BodyHandle_SetOwnerObject and
// BodyHandle_GetOwnerObject are paired in the same way. Keep the two forms together when adding
// another object property.
template <PhysicsIdKind Kind>
inline constexpr auto& GetLinked = ScriptObjectEntry<&PhysicsObject_GetLinkedObject<Kind>, TargetWord>::Call;
// Stands behind the SetCallbackTarget rows. ManagedReference_Set wants the ScriptObject pointer
// itself, because the handle is made for that very object; hence ArgManagedRef here and not the
// ArgObject form of the linked object. The linked object and the managed reference go to different
// operations, so a script sets each by its own call.
template <PhysicsIdKind Kind>
inline constexpr auto& SetReference = ScriptEntry<&ManagedReference_Set<Kind>, TargetWord, ArgManagedRef>::Call;
// Stands behind the GetCallbackTarget rows. ManagedReference_Get already returns a ScriptObject
// pointer, so the plain ScriptEntry passes it back, where GetLinked needs the object form. A null
// result is an ordinary answer that means no reference can be given.
template <PhysicsIdKind Kind>
inline constexpr auto& GetReference = ScriptEntry<&ManagedReference_Get<Kind>, TargetWord>::Call;
// The record is a structure result, so it follows the same path as the Get rows: the script passes
// the handle and then the address that receives the 40 bytes. The kind is settled at compile time,
// and the operation gets nothing but the id to find its record by.
template <PhysicsIdKind Kind>
inline constexpr auto& GetRecord = ScriptOutEntry<&PhysicsObject_GetUserRecord<Kind>, TargetWord>::Call;
// The record is copied into the entry's frame before the operation runs, so
// PhysicsObject_SetUserRecord works on that copy and not on the script's memory. Its layout has to
// stay the one GetRecord fills, since scripts pass the same record type both ways.
template <PhysicsIdKind Kind>
inline constexpr auto& SetRecord = ScriptEntry<&PhysicsObject_SetUserRecord<Kind>, TargetWord, ArgLocalCopy>::Call;
// Each of the four kinds instantiates the six templates above, which gives 24 rows. An id is a
// bare 64-bit word, so the compiler cannot notice a row that uses kShape in the body table; the
// constant has to match the table it stands in. kJoint serves joints of whatever type: the tables
// for distance, motor, wheel and other joints add no such rows of their own.
constexpr PhysicsIdKind kBody = PhysicsIdKind::Body, kShape = PhysicsIdKind::Shape, kChain = PhysicsIdKind::Chain,
                        kJoint = PhysicsIdKind::Joint;

// The static pair queries: every record passed on by address, the result
// built in the entry point's area and copied to the out address given last.
template <auto Operation>
inline constexpr auto& PairQuery = ScriptStaticOutEntry<Operation, ArgSame, ArgSame, ArgSame, ArgSame>::Call;
// For static queries whose argument count is not the four that PairQuery fixes. PairQuery<Op> is
// the same as SingleQuery<Op, ArgSame, ArgSame, ArgSame, ArgSame>. Four rows pass a single input
// record, and ShapeProxy2D_Cast passes three. Neither form has a TargetWord, so no handle is read
// and the first script argument is already the operation's first.
template <auto Operation, class... Forms>
inline constexpr auto& SingleQuery = ScriptStaticOutEntry<Operation, Forms...>::Call;

// One table per group, the registered table generated from them in the
// order of kGroups below.

// The body group.
const BindingEntry kBodyBindings[] = {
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
    Binding("BodyHandle_SetAngle", &Forward<&PhysicsBody_SetAngle, Same>),
    Binding("BodyHandle_GetInertia", &Forward<&PhysicsBody_GetInertia>),
    Binding("BodyHandle_GetUserWord", &Forward<&PhysicsBody_GetUserWord>),
    Binding("BodyHandle_SetUserWord", &Forward<&PhysicsBody_SetUserWord, Same>),
    Binding("BodyHandle_GetShape", &Forward<&PhysicsBody_GetShape, Same>),
    Binding("BodyHandle_GetJoint", &Forward<&PhysicsBody_GetJoint, Same>),
    Binding("BodyHandle_GetContactCount", &Forward<&PhysicsBody_GetContactCount>),
    Binding("BodyHandle_IsTouching", &Forward<&PhysicsBody_IsTouching, Same>),
    Binding("BodyHandle_GetChainCount", &Forward<&PhysicsBody_GetChainCount>),
    Binding("BodyHandle_GetKineticEnergy", &Forward<&PhysicsBody_GetKineticEnergy>),
    Binding("BodyHandle_GetSpeed", &Forward<&PhysicsBody_GetSpeed>),
    Binding("BodyHandle_GetAngularMomentum", &Forward<&PhysicsBody_GetAngularMomentum>),
    // Flags in second or third place.
    Binding("BodyHandle_SetAwake", &Forward<&PhysicsBody_SetAwake, Flag>),
    Binding("BodyHandle_SetEnabled", &Forward<&PhysicsBody_SetEnabled, Flag>),
    Binding("BodyHandle_SetBullet", &Forward<&PhysicsBody_SetBullet, Flag>),
    Binding("BodyHandle_SetFixedRotation", &Forward<&PhysicsBody_SetFixedRotation, Flag>),
    Binding("BodyHandle_SetSleepEnabled", &Forward<&PhysicsBody_SetSleepEnabled, Flag>),
    Binding("BodyHandle_SetSensor", &Forward<&PhysicsBody_SetSensor, Flag>),
    Binding("BodyHandle_SetJoinedAwake", &Forward<&PhysicsBody_SetJoinedAwake, Flag>),
    Binding("BodyHandle_SetDensity", &Forward<&PhysicsBody_SetDensity, Same, Flag>),
    Binding("BodyHandle_ApplyTorque", &Forward<&PhysicsBody_ApplyTorque, Same, Flag>),
    Binding("BodyHandle_ApplyAngularImpulse", &Forward<&PhysicsBody_ApplyAngularImpulse, Same, Flag>),
    // An 8-byte vector read from its address.
    Binding("BodyHandle_SetLinearVelocity", &Forward<&PhysicsBody_SetLinearVelocity, Value>),
    // Records copied.
    Binding("BodyHandle_SetPosition", &Forward<&PhysicsBody_SetPosition, Copy>),
    Binding("BodyHandle_SetTransform", &Forward<&PhysicsBody_SetTransform, Copy>),
    Binding("BodyHandle_SetMassData", &Forward<&PhysicsBody_SetMassData, Copy>),
    Binding("BodyHandle_Translate", &Forward<&PhysicsBody_Translate, Copy>),
    Binding("BodyHandle_SetLocalCenter", &Forward<&PhysicsBody_SetLocalCenter, Copy>),
    Binding("BodyHandle_SetVelocity", &Forward<&PhysicsBody_SetVelocity, Copy>),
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
    Binding("BodyHandle_GetFlags", &Get<&PhysicsBody_GetFlags>),
    Binding("BodyHandle_GetWorldPoint", &Get<&PhysicsBody_GetWorldPoint, Copy>),
    Binding("BodyHandle_GetLocalPoint", &Get<&PhysicsBody_GetLocalPoint, Copy>),
    Binding("BodyHandle_GetWorldVector", &Get<&PhysicsBody_GetWorldVector, Copy>),
    Binding("BodyHandle_GetLocalVector", &Get<&PhysicsBody_GetLocalVector, Copy>),
    Binding("BodyHandle_GetVelocityAtWorldPoint", &Get<&PhysicsBody_GetVelocityAtWorldPoint, Copy>),
    Binding("BodyHandle_GetVelocityAtLocalPoint", &Get<&PhysicsBody_GetVelocityAtLocalPoint, Copy>),
    Binding("BodyHandle_GetShapeBounds", &Get<&PhysicsBody_GetShapeBounds, Same>),
    Binding("BodyHandle_GetJointLink", &Get<&PhysicsBody_GetJointLink, Same>),
    Binding("BodyHandle_GetContactLink", &Get<&PhysicsBody_GetContactLink, Same>),
    // Named by the world: a 32-bit world handle read from the first address.
    Binding("BodyHandle_FindAtPoint", &Get<&PhysicsBody_FindAtPoint, Copy, Same, Same>),
    // Object references and the script's record.
    Binding("BodyHandle_SetLinkedObject", &SetLinked<kBody>),
    Binding("BodyHandle_GetLinkedObject", &GetLinked<kBody>),
    Binding("BodyHandle_SetCallbackTarget", &SetReference<kBody>),
    Binding("BodyHandle_GetCallbackTarget", &GetReference<kBody>),
    Binding("BodyHandle_SetOwnerObject", &Forward<&PhysicsBody_SetOwner, ArgObject>),
    Binding("BodyHandle_GetOwnerObject", &ScriptObjectEntry<&PhysicsBody_GetOwner, TargetWord>::Call),
    Binding("BodyHandle_GetUserRecord", &GetRecord<kBody>),
    Binding("BodyHandle_SetUserRecord", &SetRecord<kBody>),
    Binding("BodyHandle_GetMotion", &Get<&PhysicsBody_GetMotion>),
    Binding("BodyHandle_SetMotion", &Forward<&PhysicsBody_SetMotion, Copy>),
};
// The shape group.
const BindingEntry kShapeBindings[] = {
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
    Binding("ShapeHandle_SetFilter", &Forward<&PhysicsShape_SetFilter, Same>),
    Binding("ShapeHandle_TestPoint", &Forward<&PhysicsShape_TestPoint, Value>),
    Binding("ShapeHandle_GetFilter", &Get<&PhysicsShape_GetFilter>),
    Binding("ShapeHandle_GetCircle", &Get<&PhysicsShape_GetCircle>),
    Binding("ShapeHandle_GetSegment", &Get<&PhysicsShape_GetSegment>),
    Binding("ShapeHandle_GetPolygon", &Get<&PhysicsShape_GetPolygon>),
    Binding("ShapeHandle_GetBounds", &Get<&PhysicsShape_GetBounds>),
    Binding("ShapeHandle_GetMassData", &Get<&PhysicsShape_GetMassData>),
    Binding("ShapeHandle_RayCast", &Get<&PhysicsShape_RayCast, Same>),
    Binding("ShapeHandle_SetCategoryBits", &Forward<&PhysicsShape_SetCategoryBits, ArgWiden16>),
    Binding("ShapeHandle_SetMaskBits", &Forward<&PhysicsShape_SetMaskBits, ArgWiden16>),
    Binding("ShapeHandle_SetMaterial", &Forward<&PhysicsShape_SetMaterial, Same, Same, Same, Flag>),
    Binding("ShapeHandle_GetRestitutionThreshold", &Forward<&PhysicsShape_GetRestitutionThreshold>),
    Binding("ShapeHandle_SetRestitutionThreshold", &Forward<&PhysicsShape_SetRestitutionThreshold, Value>),
    Binding("ShapeHandle_GetMaterialRecord", &Get<&PhysicsShape_GetMaterialRecord>),
    Binding("ShapeHandle_SetMaterialRecord", &Forward<&PhysicsShape_SetMaterialRecord, Copy>),
    Binding("ShapeHandle_GetChainSegment", &Get<&PhysicsShape_GetChainSegment>),
    Binding("ShapeHandle_GetDefinition", &Get<&PhysicsShape_GetDefinition>),
    Binding("ShapeHandle_GetCapsule", &Get<&PhysicsShape_GetCapsule>),
    Binding("ShapeHandle_GetPose", &Get<&PhysicsShape_GetPose>),
    Binding("ShapeHandle_GetArea", &Get<&PhysicsShape_GetArea>),
    Binding("ShapeHandle_GetRadius", &Get<&PhysicsShape_GetRadius>),
    Binding("ShapeHandle_GetChildBounds", &Get<&PhysicsShape_GetChildBounds, Same>),
    Binding("ShapeHandle_GetEdge", &Get<&PhysicsShape_GetEdge, Same>),
    Binding("ShapeHandle_GetClosestPoint", &Get<&PhysicsShape_GetClosestPoint, Same>),
    Binding("ShapeHandle_ShapeCast", &Get<&PhysicsShape_ShapeCast, Same>),
    Binding("ShapeHandle_ComputeBoundsAt", &Get<&PhysicsShape_ComputeBoundsAt, Copy, Same, Same, Same>,
            NullAddress<3>{}),
    Binding("ShapeHandle_GetChildCount", &Forward<&PhysicsShape_GetChildCount>),
    Binding("ShapeHandle_GetUserWord", &Forward<&PhysicsShape_GetUserWord>),
    Binding("ShapeHandle_SetUserWord", &Forward<&PhysicsShape_SetUserWord, Same>),
    Binding("ShapeHandle_GetCategoryBits", &Forward<&PhysicsShape_GetCategoryBits>),
    Binding("ShapeHandle_GetMaskBits", &Forward<&PhysicsShape_GetMaskBits>),
    Binding("ShapeHandle_GetGroupIndex", &Forward<&PhysicsShape_GetGroupIndex>),
    Binding("ShapeHandle_SetGroupIndex", &Forward<&PhysicsShape_SetGroupIndex, Same>),
    Binding("ShapeHandle_GetMass", &Forward<&PhysicsShape_GetMass>),
    Binding("ShapeHandle_GetRotationalInertia", &Forward<&PhysicsShape_GetRotationalInertia>),
    Binding("ShapeHandle_GetBodyType", &Forward<&PhysicsShape_GetBodyType>),
    Binding("ShapeHandle_GetWorld", &Forward<&PhysicsShape_GetWorld>),
    Binding("ShapeHandle_IsTouching", &Forward<&PhysicsShape_IsTouching, Same>),
    Binding("ShapeHandle_GetContactCount", &Forward<&PhysicsShape_GetContactCount>),
    Binding("ShapeHandle_GetContactPointCount", &Forward<&PhysicsShape_GetContactPointCount>),
    Binding("ShapeHandle_GetTouchingShape", &Forward<&PhysicsShape_GetTouchingShape, Same>),
    Binding("ShapeHandle_GetVertexCount", &Forward<&PhysicsShape_GetVertexCount>),
    Binding("ShapeHandle_GetPerimeter", &Forward<&PhysicsShape_GetPerimeter>),
    Binding("ShapeHandle_GetIndexOnBody", &Forward<&PhysicsShape_GetIndexOnBody>),
    Binding("ShapeHandle_GetChainIndex", &Forward<&PhysicsShape_GetChainIndex>),
    Binding("ShapeHandle_ShouldCollide", &Forward<&PhysicsShape_ShouldCollide, Same>),
    Binding("ShapeHandle_GetDistanceTo", &Forward<&PhysicsShape_GetDistanceTo, Same>),
    Binding("ShapeHandle_Refilter", &Forward<&PhysicsShape_Refilter>),
    Binding("ShapeHandle_WakeBody", &Forward<&PhysicsShape_WakeBody>),
    Binding("ShapeHandle_SetCollideWithGroup", &Forward<&PhysicsShape_SetCollideWithGroup, Flag>),
    Binding("ShapeHandle_SetCollidesWithEverything", &Forward<&PhysicsShape_SetCollidesWithEverything, Flag>),
    Binding("ShapeHandle_SetBodyAwake", &Forward<&PhysicsShape_SetBodyAwake, Flag>),
    Binding("ShapeHandle_SetBodyBullet", &Forward<&PhysicsShape_SetBodyBullet, Flag>),
    Binding("ShapeHandle_SetBodyFixedRotation", &Forward<&PhysicsShape_SetBodyFixedRotation, Flag>),
    Binding("ShapeHandle_SetBodyEnabled", &Forward<&PhysicsShape_SetBodyEnabled, Flag>),
    Binding("ShapeHandle_SetCircleRadius", &Forward<&PhysicsShape_SetCircleRadius, Same, Flag>),
    Binding("ShapeHandle_GetCentroid", &Get<&PhysicsShape_GetCentroid>),
    Binding("ShapeHandle_GetLocalCentroid", &Get<&PhysicsShape_GetLocalCentroid>),
    Binding("ShapeHandle_GetVelocity", &Get<&PhysicsShape_GetVelocity>),
    Binding("ShapeHandle_SetLinkedObject", &SetLinked<kShape>),
    Binding("ShapeHandle_GetLinkedObject", &GetLinked<kShape>),
    Binding("ShapeHandle_SetCallbackTarget", &SetReference<kShape>),
    Binding("ShapeHandle_GetCallbackTarget", &GetReference<kShape>),
    Binding("ShapeHandle_GetUserRecord", &GetRecord<kShape>),
    Binding("ShapeHandle_SetUserRecord", &SetRecord<kShape>),
    Binding("ShapeHandle_GetSettings", &Get<&PhysicsShape_GetSettings>),
    Binding("ShapeHandle_SetSettings", &Forward<&PhysicsShape_SetSettings, Copy>),
};
// The chain group.
const BindingEntry kChainBindings[] = {
    Binding("ChainHandle_GetSegmentCount", &Forward<&PhysicsChain_GetSegmentCount>),
    Binding("ChainHandle_GetSegment", &Forward<&PhysicsChain_GetSegment, Same>),
    Binding("ChainHandle_GetBody", &Forward<&PhysicsChain_GetBody>),
    Binding("ChainHandle_GetWorld", &Forward<&PhysicsChain_GetWorld>),
    Binding("ChainHandle_GetFriction", &Forward<&PhysicsChain_GetFriction>),
    Binding("ChainHandle_SetFriction", &Forward<&PhysicsChain_SetFriction, Same>),
    Binding("ChainHandle_GetRestitution", &Forward<&PhysicsChain_GetRestitution>),
    Binding("ChainHandle_SetRestitution", &Forward<&PhysicsChain_SetRestitution, Same>),
    Binding("ChainHandle_Destroy", &Forward<&PhysicsChain_Destroy>),
    Binding("ChainHandle_GetRestitutionThreshold", &Forward<&PhysicsChain_GetRestitutionThreshold>),
    Binding("ChainHandle_SetRestitutionThreshold", &Forward<&PhysicsChain_SetRestitutionThreshold, Same>),
    Binding("ChainHandle_GetLength", &Get<&PhysicsChain_GetLength>),
    Binding("ChainHandle_GetStartPoint", &Get<&PhysicsChain_GetStartPoint>),
    Binding("ChainHandle_GetBounds", &Get<&PhysicsChain_GetBounds>),
    Binding("ChainHandle_FindNearestSegment", &Forward<&PhysicsChain_FindNearestSegment, Value>),
    Binding("ChainHandle_GetSegmentBounds", &Get<&PhysicsChain_GetSegmentBounds, Same>),
    Binding("ChainHandle_RayCast", &Get<&PhysicsChain_RayCast, Same, Same>),
    Binding("ChainHandle_FirstContact", &Get<&PhysicsChain_FirstContact, Same, Same>),
    Binding("ChainHandle_CircleCast", &Get<&PhysicsChain_CircleCast, Same, Same>),
    Binding("ChainHandle_SetLinkedObject", &SetLinked<kChain>),
    Binding("ChainHandle_GetLinkedObject", &GetLinked<kChain>),
    Binding("ChainHandle_SetCallbackTarget", &SetReference<kChain>),
    Binding("ChainHandle_GetCallbackTarget", &GetReference<kChain>),
    Binding("ChainHandle_GetUserRecord", &GetRecord<kChain>),
    Binding("ChainHandle_SetUserRecord", &SetRecord<kChain>),
    Binding("ChainHandle_GetSettings", &Get<&PhysicsChain_GetSettings>),
    Binding("ChainHandle_SetSettings", &Forward<&PhysicsChain_SetSettings, Copy>),
};
// What every joint answers.
const BindingEntry kJointBindings[] = {
    Binding("JointHandle_GetType", &Forward<&PhysicsJoint_GetType>),
    Binding("JointHandle_GetBodyA", &Forward<&PhysicsJoint_GetBodyA>),
    Binding("JointHandle_GetBodyB", &Forward<&PhysicsJoint_GetBodyB>),
    Binding("JointHandle_GetReactionTorque", &Forward<&PhysicsJoint_GetReactionTorque, Same>),
    Binding("JointHandle_GetCollideConnected", &Forward<&PhysicsJoint_GetCollideConnected>),
    Binding("JointHandle_WakeBodies", &Forward<&PhysicsJoint_WakeBodies>),
    Binding("JointHandle_GetWorld", &Forward<&PhysicsJoint_GetWorld>),
    Binding("JointHandle_GetUserWord", &Forward<&PhysicsJoint_GetUserWord>),
    Binding("JointHandle_SetUserWord", &Forward<&PhysicsJoint_SetUserWord, Same>),
    Binding("JointHandle_IsEnabled", &Forward<&PhysicsJoint_IsEnabled>),
    Binding("JointHandle_GetOtherBody", &Forward<&PhysicsJoint_GetOtherBody, Same>),
    Binding("JointHandle_IsConnectedTo", &Forward<&PhysicsJoint_IsConnectedTo, Same>),
    Binding("JointHandle_AreBodiesTouching", &Forward<&PhysicsJoint_AreBodiesTouching>),
    Binding("JointHandle_GetRelativeAngle", &Forward<&PhysicsJoint_GetRelativeAngle>),
    Binding("JointHandle_GetRelativeSpeed", &Forward<&PhysicsJoint_GetRelativeSpeed>),
    Binding("JointHandle_GetReducedMass", &Forward<&PhysicsJoint_GetReducedMass>),
    Binding("JointHandle_HasFixedBody", &Forward<&PhysicsJoint_HasFixedBody>),
    Binding("JointHandle_GetReactionForceMagnitude", &Forward<&PhysicsJoint_GetReactionForceMagnitude, Same>),
    Binding("JointHandle_IsMotorEnabled", &Forward<&PhysicsJoint_IsMotorEnabled>),
    Binding("JointHandle_IsLimitEnabled", &Forward<&PhysicsJoint_IsLimitEnabled>),
    Binding("JointHandle_SetAwake", &Forward<&PhysicsJoint_SetAwake, Flag>),
    Binding("JointHandle_GetSeparation", &Get<&PhysicsJoint_GetSeparation>),
    Binding("JointHandle_GetAnchors", &Get<&PhysicsJoint_GetAnchors>),
    Binding("JointHandle_GetBodies", &Get<&PhysicsJoint_GetBodies>),
    Binding("JointHandle_GetAnchorA", &Get<&PhysicsJoint_GetAnchorA>),
    Binding("JointHandle_GetAnchorB", &Get<&PhysicsJoint_GetAnchorB>),
    Binding("JointHandle_GetReactionImpulse", &Get<&PhysicsJoint_GetReactionImpulse>),
    Binding("JointHandle_SetLinkedObject", &SetLinked<kJoint>),
    Binding("JointHandle_GetLinkedObject", &GetLinked<kJoint>),
    Binding("JointHandle_SetCallbackTarget", &SetReference<kJoint>),
    Binding("JointHandle_GetCallbackTarget", &GetReference<kJoint>),
    Binding("JointHandle_GetUserRecord", &GetRecord<kJoint>),
    Binding("JointHandle_SetUserRecord", &SetRecord<kJoint>),
    Binding("JointHandle_GetSettings", &Get<&PhysicsJoint_GetSettings>),
    Binding("JointHandle_SetSettings", &Forward<&PhysicsJoint_SetSettings, Copy>),
};
// Distance joints.
const BindingEntry kDistanceJointBindings[] = {
    Binding("DistanceJointHandle_GetLength", &KindGet<Distance, kDistance, &Distance::GetLength>),
    Binding("DistanceJointHandle_SetLength", &KindSet<Distance, kDistance, &Distance::SetLength, kNonNegative>),
    Binding("DistanceJointHandle_GetMinLength", &KindGet<Distance, kDistance, &Distance::GetMinLength>),
    Binding("DistanceJointHandle_SetMinLength", &KindSet<Distance, kDistance, &Distance::SetMinLength, kNonNegative>),
    Binding("DistanceJointHandle_GetMaxLength", &KindGet<Distance, kDistance, &Distance::GetMaxLength>),
    Binding("DistanceJointHandle_SetMaxLength", &KindSet<Distance, kDistance, &Distance::SetMaxLength, kNonNegative>),
    Binding("DistanceJointHandle_GetCurrentLength", &KindGet<Distance, kDistance, &Distance::GetCurrentLength>),
    Binding("DistanceJointHandle_GetStiffness", &KindGet<Distance, kDistance, &Distance::GetStiffness>),
    Binding("DistanceJointHandle_SetStiffness", &KindSet<Distance, kDistance, &Distance::SetStiffness, kNonNegative>),
    Binding("DistanceJointHandle_GetDamping", &KindGet<Distance, kDistance, &Distance::GetDamping>),
    Binding("DistanceJointHandle_SetDamping", &KindSet<Distance, kDistance, &Distance::SetDamping, kNonNegative>),
    Binding("DistanceJointHandle_GetLocalAnchorA", &KindGetVector<Distance, kDistance, &Distance::GetLocalAnchorA>),
    Binding("DistanceJointHandle_GetLocalAnchorB", &KindGetVector<Distance, kDistance, &Distance::GetLocalAnchorB>),
    Binding("DistanceJointHandle_GetSpringHertz", &Forward<&PhysicsDistanceJoint_GetSpringHertz>),
    Binding("DistanceJointHandle_SetSpringHertz", &Forward<&PhysicsDistanceJoint_SetSpringHertz, ArgSame>),
    Binding("DistanceJointHandle_GetSpringDampingRatio", &Forward<&PhysicsDistanceJoint_GetSpringDampingRatio>),
    Binding("DistanceJointHandle_SetSpringDampingRatio", &Forward<&PhysicsDistanceJoint_SetSpringDampingRatio, ArgSame>),
    Binding("DistanceJointHandle_IsSpringEnabled", &Forward<&PhysicsDistanceJoint_IsSpringEnabled>),
    Binding("DistanceJointHandle_SetLengthRange", &Forward<&PhysicsDistanceJoint_SetLengthRange, ArgSame, ArgSame>),
    Binding("DistanceJointHandle_GetLengthRange", &Forward<&PhysicsDistanceJoint_GetLengthRange>),
    Binding("DistanceJointHandle_GetLengthError", &Forward<&PhysicsDistanceJoint_GetLengthError>),
    Binding("DistanceJointHandle_GetStretch", &Forward<&PhysicsDistanceJoint_GetStretch>),
    Binding("DistanceJointHandle_GetSpeed", &Forward<&PhysicsDistanceJoint_GetSpeed>),
    Binding("DistanceJointHandle_GetTension", &Forward<&PhysicsDistanceJoint_GetTension, ArgSame>),
    Binding("DistanceJointHandle_IsAtMinLength", &Forward<&PhysicsDistanceJoint_IsAtMinLength>),
    Binding("DistanceJointHandle_IsAtMaxLength", &Forward<&PhysicsDistanceJoint_IsAtMaxLength>),
};
// Motor joints.
const BindingEntry kMotorJointBindings[] = {
    Binding("MotorJointHandle_GetLinearOffset", &KindGetVector<Motor, kMotor, &Motor::GetLinearOffset>),
    Binding("MotorJointHandle_SetLinearOffset", &KindSetVector<Motor, kMotor, &Motor::SetLinearOffset>),
    Binding("MotorJointHandle_GetAngularOffset", &KindGet<Motor, kMotor, &Motor::GetAngularOffset>),
    Binding("MotorJointHandle_SetAngularOffset", &KindSet<Motor, kMotor, &Motor::SetAngularOffset>),
    Binding("MotorJointHandle_GetMaxForce", &KindGet<Motor, kMotor, &Motor::GetMaxForce>),
    Binding("MotorJointHandle_SetMaxForce", &KindSet<Motor, kMotor, &Motor::SetMaxForce, kNonNegative>),
    Binding("MotorJointHandle_GetMaxTorque", &KindGet<Motor, kMotor, &Motor::GetMaxTorque>),
    Binding("MotorJointHandle_SetMaxTorque", &KindSet<Motor, kMotor, &Motor::SetMaxTorque, kNonNegative>),
    Binding("MotorJointHandle_GetCorrectionFactor", &KindGet<Motor, kMotor, &Motor::GetCorrectionFactor>),
    Binding("MotorJointHandle_SetCorrectionFactor",
            &KindSet<Motor, kMotor, &Motor::SetCorrectionFactor, JointValueRule::UnitInterval>),
    Binding("MotorJointHandle_GetLinearError", &Forward<&PhysicsMotorJoint_GetLinearError>),
    Binding("MotorJointHandle_GetLinearErrorLength", &Forward<&PhysicsMotorJoint_GetLinearErrorLength>),
    Binding("MotorJointHandle_GetAngularError", &Forward<&PhysicsMotorJoint_GetAngularError>),
    Binding("MotorJointHandle_IsAtTarget", &Forward<&PhysicsMotorJoint_IsAtTarget, Same>),
    Binding("MotorJointHandle_SetOffsets", &Forward<&PhysicsMotorJoint_SetOffsets, Same, Same>),
    Binding("MotorJointHandle_SetOffsetsToCurrent", &Forward<&PhysicsMotorJoint_SetOffsetsToCurrent>),
    Binding("MotorJointHandle_ResetOffsets", &Forward<&PhysicsMotorJoint_ResetOffsets>),
    Binding("MotorJointHandle_SetMaxForceAndTorque", &Forward<&PhysicsMotorJoint_SetMaxForceAndTorque, Same, Same>),
    Binding("MotorJointHandle_IsCorrectionEnabled", &Forward<&PhysicsMotorJoint_IsCorrectionEnabled>),
    Binding("MotorJointHandle_SetCorrectionEnabled", &Forward<&PhysicsMotorJoint_SetCorrectionEnabled, Flag>),
};
// Revolute joints.
const BindingEntry kRevoluteJointBindings[] = {
    Binding("RevoluteJointHandle_GetReferenceAngle", &KindGet<Revolute, kRevolute, &Revolute::GetReferenceAngle>),
    Binding("RevoluteJointHandle_GetJointAngle", &KindGet<Revolute, kRevolute, &Revolute::GetJointAngle>),
    Binding("RevoluteJointHandle_GetJointSpeed", &KindGet<Revolute, kRevolute, &Revolute::GetJointSpeed>),
    Binding("RevoluteJointHandle_IsLimitEnabled", &KindGet<Revolute, kRevolute, &Revolute::IsLimitEnabled>),
    Binding("RevoluteJointHandle_EnableLimit", &KindFlag<Revolute, kRevolute, &Revolute::EnableLimit>),
    Binding("RevoluteJointHandle_GetLowerLimit", &KindGet<Revolute, kRevolute, &Revolute::GetLowerLimit>),
    Binding("RevoluteJointHandle_GetUpperLimit", &KindGet<Revolute, kRevolute, &Revolute::GetUpperLimit>),
    Binding("RevoluteJointHandle_SetLimits", &KindLimits<Revolute, kRevolute>),
    Binding("RevoluteJointHandle_IsMotorEnabled", &KindGet<Revolute, kRevolute, &Revolute::IsMotorEnabled>),
    Binding("RevoluteJointHandle_EnableMotor", &KindFlag<Revolute, kRevolute, &Revolute::EnableMotor>),
    Binding("RevoluteJointHandle_GetMotorSpeed", &KindGet<Revolute, kRevolute, &Revolute::GetMotorSpeed>),
    Binding("RevoluteJointHandle_SetMotorSpeed", &KindSet<Revolute, kRevolute, &Revolute::SetMotorSpeed>),
    Binding("RevoluteJointHandle_GetMaxMotorTorque", &KindGet<Revolute, kRevolute, &Revolute::GetMaxMotorTorque>),
    Binding("RevoluteJointHandle_SetMaxMotorTorque",
            &KindSet<Revolute, kRevolute, &Revolute::SetMaxMotorTorque, kNonNegative>),
    Binding("RevoluteJointHandle_GetMotorTorque", &KindGetAt<Revolute, kRevolute, &Revolute::GetMotorTorque>),
    Binding("RevoluteJointHandle_SetBrake", &Forward<&PhysicsJointKind_SetBrake<Revolute, kRevolute>, Flag>),
    Binding("RevoluteJointHandle_SetLocked", &Forward<&PhysicsJointKind_SetLocked<Revolute, kRevolute, &Revolute::GetJointAngle>, Flag>),
    Binding("RevoluteJointHandle_SetMotorReversed", &Forward<&PhysicsJointKind_SetMotorReversed<Revolute, kRevolute>, Flag>),
    Binding("RevoluteJointHandle_IsBraking", &Forward<&PhysicsJointKind_IsBraking<Revolute, kRevolute>>),
    Binding("RevoluteJointHandle_IsLocked", &Forward<&PhysicsJointKind_IsLocked<Revolute, kRevolute>>),
    Binding("RevoluteJointHandle_GetLimitRange", &Forward<&PhysicsJointKind_GetLimitRange<Revolute, kRevolute>>),
    Binding("RevoluteJointHandle_IsAtLimit",
            &Forward<&PhysicsJointKind_IsAtLimit<Revolute, kRevolute, &Revolute::GetJointAngle, true>>),
    Binding("RevoluteJointHandle_GetLocalAnchorA", &KindGetVector<Revolute, kRevolute, &Revolute::GetLocalAnchorA>),
};
// Prismatic joints.
const BindingEntry kPrismaticJointBindings[] = {
    Binding("PrismaticJointHandle_GetLocalAxisA", &KindGetVectorOut<Prismatic, kPrismatic, &Prismatic::GetLocalAxisA>),
    Binding("PrismaticJointHandle_GetReferenceAngle", &KindGet<Prismatic, kPrismatic, &Prismatic::GetReferenceAngle>),
    Binding("PrismaticJointHandle_GetJointTranslation",
            &KindGet<Prismatic, kPrismatic, &Prismatic::GetJointTranslation>),
    Binding("PrismaticJointHandle_GetJointSpeed", &KindGet<Prismatic, kPrismatic, &Prismatic::GetJointSpeed>),
    Binding("PrismaticJointHandle_IsLimitEnabled", &KindGet<Prismatic, kPrismatic, &Prismatic::IsLimitEnabled>),
    Binding("PrismaticJointHandle_EnableLimit", &KindFlag<Prismatic, kPrismatic, &Prismatic::EnableLimit>),
    Binding("PrismaticJointHandle_GetLowerLimit", &KindGet<Prismatic, kPrismatic, &Prismatic::GetLowerLimit>),
    Binding("PrismaticJointHandle_GetUpperLimit", &KindGet<Prismatic, kPrismatic, &Prismatic::GetUpperLimit>),
    Binding("PrismaticJointHandle_SetLimits", &KindLimits<Prismatic, kPrismatic>),
    Binding("PrismaticJointHandle_SetLimitRange",
            &ScriptEntry<&PhysicsJointKind_SetLimitRange<Prismatic, kPrismatic>, TargetWord, ArgLocalCopy>::Call),
    Binding("PrismaticJointHandle_IsMotorEnabled", &KindGet<Prismatic, kPrismatic, &Prismatic::IsMotorEnabled>),
    Binding("PrismaticJointHandle_EnableMotor", &KindFlag<Prismatic, kPrismatic, &Prismatic::EnableMotor>),
    Binding("PrismaticJointHandle_GetMotorSpeed", &KindGet<Prismatic, kPrismatic, &Prismatic::GetMotorSpeed>),
    Binding("PrismaticJointHandle_SetMotorSpeed", &KindSet<Prismatic, kPrismatic, &Prismatic::SetMotorSpeed>),
    Binding("PrismaticJointHandle_GetMaxMotorForce", &KindGet<Prismatic, kPrismatic, &Prismatic::GetMaxMotorForce>),
    Binding("PrismaticJointHandle_SetMaxMotorForce",
            &KindSet<Prismatic, kPrismatic, &Prismatic::SetMaxMotorForce, kNonNegative>),
    Binding("PrismaticJointHandle_GetMotorForce", &KindGetAt<Prismatic, kPrismatic, &Prismatic::GetMotorForce>),
    Binding("PrismaticJointHandle_SetBrake", &Forward<&PhysicsJointKind_SetBrake<Prismatic, kPrismatic>, Flag>),
    Binding("PrismaticJointHandle_SetLocked", &Forward<&PhysicsJointKind_SetLocked<Prismatic, kPrismatic, &Prismatic::GetJointTranslation>, Flag>),
    Binding("PrismaticJointHandle_SetMotorReversed", &Forward<&PhysicsJointKind_SetMotorReversed<Prismatic, kPrismatic>, Flag>),
    Binding("PrismaticJointHandle_IsBraking", &Forward<&PhysicsJointKind_IsBraking<Prismatic, kPrismatic>>),
    Binding("PrismaticJointHandle_IsLocked", &Forward<&PhysicsJointKind_IsLocked<Prismatic, kPrismatic>>),
    Binding("PrismaticJointHandle_GetLimitRange", &Forward<&PhysicsJointKind_GetLimitRange<Prismatic, kPrismatic>>),
    Binding("PrismaticJointHandle_IsAtLimit",
            &Forward<&PhysicsJointKind_IsAtLimit<Prismatic, kPrismatic, &Prismatic::GetJointTranslation, false>>),
};
// Mouse joints.
const BindingEntry kMouseJointBindings[] = {
    Binding("MouseJointHandle_GetTarget", &KindGetVector<Mouse, kMouse, &Mouse::GetTarget>),
    Binding("MouseJointHandle_SetTarget", &KindSetVector<Mouse, kMouse, &Mouse::SetTarget>),
    Binding("MouseJointHandle_GetMaxForce", &KindGet<Mouse, kMouse, &Mouse::GetMaxForce>),
    Binding("MouseJointHandle_SetMaxForce", &KindSet<Mouse, kMouse, &Mouse::SetMaxForce, kNonNegative>),
    Binding("MouseJointHandle_GetStiffness", &KindGet<Mouse, kMouse, &Mouse::GetStiffness>),
    Binding("MouseJointHandle_SetStiffness", &KindSet<Mouse, kMouse, &Mouse::SetStiffness, kNonNegative>),
    Binding("MouseJointHandle_GetDamping", &KindGet<Mouse, kMouse, &Mouse::GetDamping>),
    Binding("MouseJointHandle_SetDamping", &KindSet<Mouse, kMouse, &Mouse::SetDamping, kNonNegative>),
};
// Wheel joints.
const BindingEntry kWheelJointBindings[] = {
    Binding("WheelJointHandle_GetLocalAxisA", &KindGetVector<Wheel, kWheel, &Wheel::GetLocalAxisA>),
    Binding("WheelJointHandle_GetJointTranslation", &KindGet<Wheel, kWheel, &Wheel::GetJointTranslation>),
    Binding("WheelJointHandle_GetJointLinearSpeed", &KindGet<Wheel, kWheel, &Wheel::GetJointLinearSpeed>),
    Binding("WheelJointHandle_GetJointAngle", &KindGet<Wheel, kWheel, &Wheel::GetJointAngle>),
    Binding("WheelJointHandle_GetJointAngularSpeed", &KindGet<Wheel, kWheel, &Wheel::GetJointAngularSpeed>),
    Binding("WheelJointHandle_EnableLimit", &KindFlag<Wheel, kWheel, &Wheel::EnableLimit>),
    Binding("WheelJointHandle_GetLowerLimit", &KindGet<Wheel, kWheel, &Wheel::GetLowerLimit>),
    Binding("WheelJointHandle_GetUpperLimit", &KindGet<Wheel, kWheel, &Wheel::GetUpperLimit>),
    Binding("WheelJointHandle_SetLimits", &KindLimits<Wheel, kWheel>),
    Binding("WheelJointHandle_EnableMotor", &KindFlag<Wheel, kWheel, &Wheel::EnableMotor>),
    Binding("WheelJointHandle_GetMotorSpeed", &KindGet<Wheel, kWheel, &Wheel::GetMotorSpeed>),
    Binding("WheelJointHandle_SetMotorSpeed", &KindSet<Wheel, kWheel, &Wheel::SetMotorSpeed>),
    Binding("WheelJointHandle_GetMaxMotorTorque", &KindGet<Wheel, kWheel, &Wheel::GetMaxMotorTorque>),
    Binding("WheelJointHandle_SetMaxMotorTorque", &KindSet<Wheel, kWheel, &Wheel::SetMaxMotorTorque, kNonNegative>),
    Binding("WheelJointHandle_GetMotorTorque", &KindGetAt<Wheel, kWheel, &Wheel::GetMotorTorque>),
    Binding("WheelJointHandle_GetStiffness", &KindGet<Wheel, kWheel, &Wheel::GetStiffness>),
    Binding("WheelJointHandle_SetStiffness", &KindSet<Wheel, kWheel, &Wheel::SetStiffness, kNonNegative>),
    Binding("WheelJointHandle_GetDamping", &KindGet<Wheel, kWheel, &Wheel::GetDamping>),
    Binding("WheelJointHandle_SetDamping", &KindSet<Wheel, kWheel, &Wheel::SetDamping, kNonNegative>),

    
};

// Static pair queries on plain geometry.
const BindingEntry kPairQueryBindings[] = {
Binding("Manifold2D_CollideCircles", &PairQuery<&Manifold2D_CollideCircles>),
    Binding("Manifold2D_CollideCapsuleAndCircle", &PairQuery<&Manifold2D_CollideCapsuleAndCircle>),
    Binding("Manifold2D_CollideCapsules", &PairQuery<&Manifold2D_CollideCapsules>),
    Binding("Manifold2D_CollidePolygonAndCircle", &PairQuery<&Manifold2D_CollidePolygonAndCircle>),
    Binding("Manifold2D_CollidePolygonAndCapsule", &PairQuery<&Manifold2D_CollidePolygonAndCapsule>),
    Binding("Manifold2D_CollidePolygons", &PairQuery<&Manifold2D_CollidePolygons>),
    Binding("Manifold2D_CollideSegmentAndCircle", &PairQuery<&Manifold2D_CollideSegmentAndCircle>),
    Binding("Manifold2D_CollideSegmentAndCapsule", &PairQuery<&Manifold2D_CollideSegmentAndCapsule>),
    Binding("Manifold2D_CollideSegmentAndPolygon", &PairQuery<&Manifold2D_CollideSegmentAndPolygon>),
    Binding("Manifold2D_CollideChainSegmentAndCircle", &PairQuery<&Manifold2D_CollideChainSegmentAndCircle>),
    Binding("Manifold2D_CollideChainSegmentAndCapsule", &PairQuery<&Manifold2D_CollideChainSegmentAndCapsule>),
    Binding("Manifold2D_CollideChainSegmentAndPolygon", &PairQuery<&Manifold2D_CollideChainSegmentAndPolygon>),
    Binding("Manifold2D_CollideCapsuleAndSegment", &PairQuery<&Manifold2D_CollideCapsuleAndSegment>),
    Binding("SegmentPair2D_Distance", &SingleQuery<&SegmentPair2D_Distance, ArgSame>),
    Binding("DistanceInput2D_Compute", &SingleQuery<&DistanceInput2D_Compute, ArgSame>),
    Binding("ShapeCastPairInput2D_Compute", &SingleQuery<&ShapeCastPairInput2D_Compute, ArgSame>),
    Binding("ShapeProxy2D_Cast", &SingleQuery<&ShapeProxy2D_Cast, ArgSame, ArgSame, ArgSame>),
    Binding("PointChain2D_FitPolygon", &SingleQuery<&PointChain2D_FitPolygon, ArgSame>),
};

// The list that decides what gets registered: a new array of rows has no effect until it is named
// here. Each array converts to a BindingTable that knows its own length, so adding a row to a
// group needs no count changed anywhere. The arrays have to be defined above this point, and their
// order here becomes the order of the joined table.
const BindingTable kGroups[] = {kBodyBindings,          kShapeBindings,        kChainBindings,
                                kJointBindings,         kDistanceJointBindings, kMotorJointBindings,
                                kRevoluteJointBindings, kPrismaticJointBindings, kMouseJointBindings,
                                kWheelJointBindings,    kPairQueryBindings};

// Joins the groups into one table and gives the same one to each caller, so what
// PhysicsObjectBindings_Bindings shows and what gets registered cannot differ. The work is done at
// the first call; later calls only return the reference. The vector lives until the program ends,
// so a table that refers to its entries stays usable after the call that obtained it.
const std::vector<BindingEntry>& AllBindings() {
    // A static local is initialised once, and when several threads arrive at the first call
    // together, the others wait until it is complete. Filling it inside a lambda that is called on
    // the spot allows the vector itself to be const. It then never grows again, so its entries
    // keep their addresses.
    static const std::vector<BindingEntry> all = [] {
        // Growing this vector may move the entries already in it. That does no harm here, because
        // no address into it has been given out before the lambda returns.
        std::vector<BindingEntry> entries;
        // Rows keep their order within a group, and groups keep the order of kGroups. The joined
        // table thus begins with BodyHandle_GetType, goes from BodyHandle_SetMotion, the last body
        // row, straight on to ShapeHandle_GetDensity, and ends with PointChain2D_FitPolygon.
        // Nothing is sorted or compared on the way: a name that stands in two groups is appended
        // twice.
        for (BindingTable group : kGroups) entries.insert(entries.end(), group.begin(), group.end());
        // Returning the local by name builds it in place or moves it into the static, so the
        // entries are not copied a second time.
        return entries;
    }();
    // Returned by reference, so callers share one set of entries. Returning the vector by value
    // would give each caller a temporary, and a table made from that could outlive its entries.
    return all;
}

}  // namespace

// Gives the joined table without registering anything, for code that wants to look through the
// rows. The vector converts to a BindingTable just as the single group arrays do. If this is the
// first use, the table is built here; it does not depend on the registration having run.
BindingTable PhysicsObjectBindings_Bindings() { return AllBindings(); }

// Hands ManagedReference_Release to the store of managed references. ManagedReference_Set never
// frees the handle it replaces, so the hook is the way an old handle gets back to the runtime;
// until it is installed, this code offers no other. Registering the bindings does not do this
// step, so call it before scripts start to set callback targets.
void PhysicsObjectBindings_Install() { PhysicsReference_InstallHooks({&ManagedReference_Release}); }
// Takes the hook away again, the counterpart of PhysicsObjectBindings_Install. References that
// should still be freed through ManagedReference_Release have to be let go before this call, while
// the hook is in place and the runtime can still take its handles back. The binding table is not
// affected: the rows stay registered.
void PhysicsObjectBindings_Uninstall() { PhysicsReference_UninstallHooks(); }

// Makes the names known to the scripting side and does nothing else: no physics object is touched
// and no hook is installed.
void PhysicsObjectBindings_RegisterBindings() {
    // The whole joined table goes over in a single call, not group by group. The vector behind it
    // is static, so its entries still exist when a script looks a name up long after this function
    // has returned.
    BindingTable_Register(AllBindings());
}

}  // namespace orrery
