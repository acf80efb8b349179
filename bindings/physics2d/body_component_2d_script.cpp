/*
 * Thin entry points that forward script calls to a BodyComponent2D and keep no state of their own.
 * Vectors, quaternions and masks cross by address, while other numbers cross by value; vector
 * getters copy their result into the caller's out record. Changes go through the component's
 * methods and not through its fields, so whatever a change triggers stays in the component. Only
 * the mask getter and the linked object getter name a field directly. The kBindings array at the
 * end lists the entry points for registration.
 */
#include "bindings/physics2d/body_component_2d_script.h"

#include <cstdint>

#include "physics2d/body_component_2d.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Entry points receive the native component itself; the runtime has
// rejected a null target before the call. Bools arrive as a byte.

// Pose.
void BodyComponent2D_GetPosition(BodyComponent2D* c, b2Vec2* out) { *out = c->ReadPosition(); }
// The vector is read without a null test, as in the other entry points that take one, so the
// caller must pass the address of a real b2Vec2.
void BodyComponent2D_SetPosition(BodyComponent2D* c, const b2Vec2* position) { c->WritePosition(*position); }
float BodyComponent2D_GetRotation(BodyComponent2D* c) { return c->GetRotation(); }
// The angle is passed on as given. This layer converts no units, so the component's own unit is
// the one that scripts see.
void BodyComponent2D_SetRotation(BodyComponent2D* c, float degrees) { c->WriteRotation(degrees); }
// The whole quaternion goes to the component, which derives the rotation itself; nothing is
// reduced to an angle here.
void BodyComponent2D_SetRotationFromQuaternion(BodyComponent2D* c, const Quaternionf* rotation) {
    c->SetRotationFromQuaternion(*rotation);
}
// Goes to the component's target method and not to WritePosition, so a change made to one path
// does not reach the other.
void BodyComponent2D_TargetPosition(BodyComponent2D* c, const b2Vec2* position) {
    c->TargetPosition(*position);
}
void BodyComponent2D_TargetRotation(BodyComponent2D* c, float degrees) { c->TargetRotation(degrees); }
// Both parts go in a single call, so the component receives position and angle together and not as
// two separate targets.
void BodyComponent2D_TargetPose(BodyComponent2D* c, const b2Vec2* position, float degrees) {
    c->TargetPose(*position, degrees);
}

// Motion.
void BodyComponent2D_GetVelocity(BodyComponent2D* c, b2Vec2* out) { *out = c->GetVelocity(); }
void BodyComponent2D_SetVelocity(BodyComponent2D* c, const b2Vec2* velocity) { c->WriteVelocity(*velocity); }
// Reads the full vector through the same method as BodyComponent2D_GetVelocity, so the single axes
// agree with the pair.
float BodyComponent2D_GetVelocityX(BodyComponent2D* c) { return c->GetVelocity().x; }
float BodyComponent2D_GetVelocityY(BodyComponent2D* c) { return c->GetVelocity().y; }
// The component takes only whole velocities, so the other axis is read back first and written
// again unchanged. With a velocity of (3, 4), setting x to 7 writes (7, 4).
void BodyComponent2D_SetVelocityX(BodyComponent2D* c, float x) {
    c->WriteVelocity({x, BodyComponent2D_GetVelocityY(c)});
}
// The mirror of the x setter: from (7, 4), setting y to -1 writes (7, -1). Changing both axes this
// way costs two full writes, where BodyComponent2D_SetVelocity needs one.
void BodyComponent2D_SetVelocityY(BodyComponent2D* c, float y) {
    c->WriteVelocity({BodyComponent2D_GetVelocityX(c), y});
}
float BodyComponent2D_GetAngularVelocity(BodyComponent2D* c) { return c->GetAngularVelocity(); }
void BodyComponent2D_SetAngularVelocity(BodyComponent2D* c, float degreesPerSecond) {
    c->SetAngularVelocity(degreesPerSecond);
}
void BodyComponent2D_GetTotalForce(BodyComponent2D* c, b2Vec2* out) { *out = c->GetTotalForce(); }
void BodyComponent2D_SetTotalForce(BodyComponent2D* c, const b2Vec2* force) { c->SetTotalForce(*force); }
float BodyComponent2D_GetTotalTorque(BodyComponent2D* c) { return c->GetTotalTorque(); }
void BodyComponent2D_SetTotalTorque(BodyComponent2D* c, float torque) { c->SetTotalTorque(torque); }

// Sleep.
bool BodyComponent2D_IsSleeping(BodyComponent2D* c) { return c->IsSleeping(); }
// Asks the component's own IsAwake and does not negate IsSleeping, so a change to one test does
// not carry over to the other.
bool BodyComponent2D_IsAwake(BodyComponent2D* c) { return c->IsAwake(); }
void BodyComponent2D_Sleep(BodyComponent2D* c) { c->Sleep(); }
void BodyComponent2D_WakeUp(BodyComponent2D* c) { c->WakeUp(); }

// Mass.
void BodyComponent2D_GetLocalCenterOfMass(BodyComponent2D* c, b2Vec2* out) {
    *out = c->GetLocalCenterOfMass();
}
void BodyComponent2D_SetLocalCenterOfMass(BodyComponent2D* c, const b2Vec2* center) {
    c->SetLocalCenterOfMass(*center);
}
void BodyComponent2D_GetWorldCenterOfMass(BodyComponent2D* c, b2Vec2* out) {
    *out = c->GetWorldCenterOfMass();
}
float BodyComponent2D_GetInertia(BodyComponent2D* c) { return c->GetInertia(); }
// No range check is made here or in the two drag setters below; the number reaches the component
// as the script gave it.
void BodyComponent2D_SetInertia(BodyComponent2D* c, float inertia) { c->SetInertia(inertia); }
void BodyComponent2D_SetLinearDrag(BodyComponent2D* c, float value) { c->SetLinearDrag(value); }
void BodyComponent2D_SetAngularDrag(BodyComponent2D* c, float value) { c->SetAngularDrag(value); }

// Settings.
void BodyComponent2D_SetMassFlag(BodyComponent2D* c, uint8_t value) {
    // The parameter is a byte because a C++ bool must hold 0 or 1, and a raw byte from outside may
    // hold something else. Script_BoolArgument makes the bool, and each flag setter here must go
    // through it.
    c->SetMassFlag(Script_BoolArgument(value));
}
void BodyComponent2D_SetShapeRebuildFlag(BodyComponent2D* c, uint8_t value) {
    c->SetShapeRebuildFlag(Script_BoolArgument(value));
}
bool BodyComponent2D_GetOptionBit(BodyComponent2D* c) { return c->GetOptionBit(); }
void BodyComponent2D_SetOptionBit(BodyComponent2D* c, uint8_t value) {
    c->SetOptionBit(Script_BoolArgument(value));
}
// The full 32-bit word goes on without masking, unlike BodyComponent2D_SetOptionBit, which carries
// a single bool.
void BodyComponent2D_SetOptions(BodyComponent2D* c, uint32_t bits) { c->WriteOptions(bits); }
void BodyComponent2D_SetIntOption(BodyComponent2D* c, int32_t value) { c->SetIntOption(value); }
// A reference to the RecordGetter made for the maskA field. It needs no body of its own, and the
// table can list it by name like the functions around it.
inline constexpr auto& BodyComponent2D_GetMaskA = RecordGetter<&BodyComponent2D::maskA>;
// Masks arrive by address although they are single words, unlike the options above; the managed
// declaration has to match that.
void BodyComponent2D_SetMaskA(BodyComponent2D* c, const uint32_t* mask) { c->SetMaskA(*mask); }
void BodyComponent2D_SetMaskB(BodyComponent2D* c, const uint32_t* mask) { c->SetMaskB(*mask); }
void BodyComponent2D_SetKinematicOverride(BodyComponent2D* c, uint8_t kinematic) {
    c->SetKinematicOverride(Script_BoolArgument(kinematic));
}
// The component holds an instance id and not a pointer, so the managed object is looked up from
// the id on each call.
ScriptObject* BodyComponent2D_GetLinkedObject(BodyComponent2D* c) {
    return ObjectReferenceProperty::Get(c->linkedObjectId);
}
void BodyComponent2D_SetLinkedObject(BodyComponent2D* c, EngineObject* object) {
    // A null object is written as id 0, which clears the link; an object with instance id 42 is
    // written as 42.
    const int32_t id = object != nullptr ? object->instanceId : 0;
    // The address is that of a local, so it is good only until this call returns.
    c->WriteLinkedObject(&id);
}

// Both functions below hand over this array and nothing else, so a new entry point has to be added
// here to reach scripts.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(BodyComponent2D_GetPosition),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetPosition),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetRotation),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetRotation),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetRotationFromQuaternion),
    ORRERY_ENTRY_POINT(BodyComponent2D_TargetPosition),
    ORRERY_ENTRY_POINT(BodyComponent2D_TargetRotation),
    ORRERY_ENTRY_POINT(BodyComponent2D_TargetPose),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetVelocity),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetVelocity),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetVelocityX),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetVelocityY),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetVelocityX),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetVelocityY),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetAngularVelocity),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetAngularVelocity),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetTotalForce),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetTotalForce),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetTotalTorque),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetTotalTorque),
    ORRERY_ENTRY_POINT(BodyComponent2D_IsSleeping),
    ORRERY_ENTRY_POINT(BodyComponent2D_IsAwake),
    ORRERY_ENTRY_POINT(BodyComponent2D_Sleep),
    ORRERY_ENTRY_POINT(BodyComponent2D_WakeUp),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetLocalCenterOfMass),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetLocalCenterOfMass),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetWorldCenterOfMass),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetInertia),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetInertia),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetLinearDrag),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetAngularDrag),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetMassFlag),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetShapeRebuildFlag),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetOptionBit),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetOptionBit),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetOptions),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetIntOption),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetMaskA),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetMaskA),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetMaskB),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetKinematicOverride),
    ORRERY_ENTRY_POINT(BodyComponent2D_GetLinkedObject),
    ORRERY_ENTRY_POINT(BodyComponent2D_SetLinkedObject),
};

}  // namespace

BindingTable BodyComponent2DScript_Bindings() { return kBindings; }

// Registers the same array that BodyComponent2DScript_Bindings returns, so the two cannot differ.
void BodyComponent2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
