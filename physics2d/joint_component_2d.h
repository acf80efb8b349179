// The base of the 2D joint components: the cached values every kind shares,
// the two-anchor base of most kinds, the setter shapes the property setters
// are built from, and the measurements read from the Box2D joint.
//
// A component keeps every script-visible value itself, so values can be set
// and read while no library joint exists; a value set then reaches Box2D when
// the joint is built. While the joint exists a setter also pushes the value
// into it: straight into the joint's field (Mirror), by rebuilding the joint
// (Rebuild), or through the kind's own engine operation (Forward).
//
//   JointSetter_Mirror(distance, &SpringDistanceJointComponent2D::length, 0.5f,
//                      kJointMinLength, kPhysicsValueMax, &CopyLength);
//   float degrees = RevoluteJoint2D_Angle(revolute);
//
// Script thread only; nothing here locks.
#pragma once

#include <cstdint>

#include <box2d/b2_math.h>

#include "objects/entities/component.h"
#include "objects/identity/change_notification.h"
#include "physics2d/physics_units_2d.h"
#include "services/hooks/hook_registry.h"

class b2Body;
class b2Joint;

namespace orrery {

class BodyComponent2D;
class PhysicsWorldManager2D;
struct PhysicsWorld2D;

// Bounds of the joint's own values; the shared units and bounds are in
// physics_units_2d.h.
inline constexpr float kJointBaseValueMax = 1.0e9f;
// Box2D's linear slop: the distance joint keeps no shorter length.
inline constexpr float kJointMinLength = 0.005f;

class JointComponent2D : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit JointComponent2D(uint16_t label) : BaseComponent(label) {}
    ~JointComponent2D() override;

    // Whether the joint may be built now: the owner's body and the other body
    // exist in the owner's world and differ. Takes that world as the space.
    virtual bool IsReadyForJoint();
    // Builds the library joint from the cached values (releasing one first).
    virtual void BuildJoint();
    // Destroys the library joint; true also forgets the space, so the next
    // build looks the owner's world up again.
    virtual void ReleaseJoint(bool forgetSpace);
    // The first and second point of the kinds that keep two (null otherwise):
    // points A and B, or the mouse joint's point and target.
    virtual b2Vec2* PointA() { return nullptr; }
    virtual b2Vec2* PointB() { return nullptr; }

    // Active: the joint is built when ready, or waits for its bodies.
    void Activate() override;
    void Deactivate() override;

    int32_t connectedBody = 0;  // instance id of the other body component; 0: the ground
    // The force and torque past which the joint breaks; at kJointBaseValueMax
    // (the default) there is no limit, so a new joint holds.
    float baseValueA = kJointBaseValueMax;  // [0, kJointBaseValueMax]
    float baseValueB = kJointBaseValueMax;  // [0, kJointBaseValueMax]
    int32_t baseMode = 0;
    b2Joint* joint = nullptr;
    PhysicsWorld2D* space = nullptr;
    uint8_t collideConnected = 0;  // kept by JointComponent2D_SetFlagEngine
    PhysicsWorld2D* breakSpace = nullptr;  // the world whose breakable joints hold it (null: none)

protected:
    // The kind's own part of building: a joint between the two bodies.
    virtual b2Joint* CreateLibraryJoint(b2Body* own, b2Body* other) = 0;
};
ClassRecord* JointComponent2D_Class();

class TwoAnchorJointComponent2D : public JointComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit TwoAnchorJointComponent2D(uint16_t label) : JointComponent2D(label) {}
    b2Vec2* PointA() override { return &pointA; }
    b2Vec2* PointB() override { return &pointB; }

    b2Vec2 pointA{0.0f, 0.0f};  // on the owner's body, in its frame
    b2Vec2 pointB{0.0f, 0.0f};  // on the connected body, in its frame
    uint8_t anchorFlag = 0;     // set: point B follows from point A when the joint is built
};
ClassRecord* TwoAnchorJointComponent2D_Class();

// The owner's first body component, the connected one (null when the id
// resolves to no body component) and the Box2D bodies the joint joins: the
// connected body's, or the space's ground body.
BodyComponent2D* JointComponent2D_OwnBody(const JointComponent2D* component);
BodyComponent2D* JointComponent2D_ConnectedBodyComponent(const JointComponent2D* component);
b2Body* JointComponent2D_OtherLibraryBody(const JointComponent2D* component);

// Applies base values A, B and the base mode to the library joint. Base
// value A is the reaction force and B the reaction torque past which the
// joint breaks; the base mode says what a break does (kJointBreakRelease:
// the library joint goes, the component keeps its settings and builds it
// again when it is enabled or rebuilt; any other mode: the joint holds).
// Box2D joints hold no such values: the physics module's apply puts the
// joint on its world's list of breakable joints while either limit is
// below kJointBaseValueMax, and every step tests that list.
struct JointBaseValueHooks {
    void (*apply)(JointComponent2D* component) = nullptr;
};
extern HookSlot<JointBaseValueHooks> JointComponent2D_ApplyBaseValues;
void JointBaseValues_InstallHooks(const JointBaseValueHooks& hooks);
void JointBaseValues_UninstallHooks();
inline constexpr int32_t kJointBreakRelease = 0;
// The apply the physics module installs: the joint joins or leaves its
// world's breakable joints.
void JointComponent2D_WatchBreak(JointComponent2D* component);
// After a step of dt: every breakable joint whose reaction force exceeds
// base value A or whose reaction torque exceeds base value B breaks as its
// base mode says.
void JointComponent2D_BreakOverloaded(PhysicsWorld2D* world, float dt);
// The library joint went with its body or its world: the component holds
// nothing of it any more and leaves the breakable joints.
void JointComponent2D_ForgetLibraryJoint(JointComponent2D* component, bool forgetSpace);
// The library joint went with one of its bodies: forgotten as above, and an
// active component waits for the body to come back.
void JointComponent2D_LostBody(JointComponent2D* component);
// Builds every waiting joint that is ready now (a body just joined a space).
void JointComponent2D_BuildWaiting(PhysicsWorldManager2D* manager);

// The setter shapes. Flags arrive as bool, so they are stored as 0 or 1.
inline uint8_t JointFlag(bool value) { return value ? 1 : 0; }
// Releases the joint with the flag, then builds it again when the owner
// exists, is active and the component is ready. Nothing without a joint.
void JointComponent2D_Rebuild(JointComponent2D* component, bool releaseFlag);

// Clamp, store, notify, then copy into the joint while it exists.
template <class Kind, class LibraryJoint>
void JointSetter_Mirror(Kind* component, float Kind::*field, float value, float lower, float upper,
                        void (*copy)(LibraryJoint* joint, const Kind* component)) {
    component->*field = Physics2D_Clamp(value, lower, upper);
    ChangeNotify_Fire(component);
    if (component->joint != nullptr) copy(static_cast<LibraryJoint*>(component->joint), component);
}

// Store, notify.
template <class Kind, class Value>
void JointSetter_Plain(Kind* component, Value Kind::*field, const Value& value) {
    component->*field = value;
    ChangeNotify_Fire(component);
}

// Store, notify, rebuild the joint.
template <class Kind, class Value>
void JointSetter_Rebuild(Kind* component, Value Kind::*field, const Value& value, bool releaseFlag) {
    component->*field = value;
    ChangeNotify_Fire(component);
    JointComponent2D_Rebuild(component, releaseFlag);
}

// A flag equal to the stored one changes nothing; otherwise as Rebuild.
template <class Kind>
void JointSetter_RebuildIfChanged(Kind* component, uint8_t Kind::*field, bool value, bool releaseFlag) {
    if (component->*field == JointFlag(value)) return;
    JointSetter_Rebuild(component, field, JointFlag(value), releaseFlag);
}

// Hands the arguments to the kind's engine operation, which stores,
// notifies and updates the joint itself.
template <class Kind, class... Parameters, class... Arguments>
void JointSetter_Forward(void (*operation)(Kind*, Parameters...), Kind* component, Arguments&&... arguments) {
    operation(component, static_cast<Arguments&&>(arguments)...);
}

// Base values and mode: clamp (values only), store, notify, then apply,
// whether or not the joint exists.
void JointSetter_BaseValue(JointComponent2D* component, float JointComponent2D::*field, float value);
void JointSetter_BaseMode(JointComponent2D* component, int32_t mode);

// Sets the first point (point A, or the mouse joint's point) and rebuilds.
void JointComponent2D_SetPointA(JointComponent2D* component, const b2Vec2* point);
void TwoAnchorJoint2D_SetAnchorFlag(TwoAnchorJointComponent2D* component, bool value);

// Inverse-step measurements: the default (DefaultVector2 or 0) without a
// joint or when kMinTimeStep > step (a NaN step runs); otherwise the
// library's answer at 1 / step in single precision. The fixed-step forms
// take the time service's fixed step.
void JointComponent2D_ReactionForceForStep(const JointComponent2D* component, float step, b2Vec2* out);
float JointComponent2D_ReactionTorqueForStep(const JointComponent2D* component, float step);
void JointComponent2D_ReactionForce(const JointComponent2D* component, b2Vec2* out);
float JointComponent2D_ReactionTorque(const JointComponent2D* component);
// Motor torque (revolute, wheel) and force (prismatic): inverse step × impulse.
float RevoluteJoint2D_MotorTorque(const JointComponent2D* component, float step);
float WheelJoint2D_MotorTorque(const JointComponent2D* component, float step);
float PrismaticJoint2D_MotorForce(const JointComponent2D* component, float step);

// Angles in degrees; each is 0 without a joint of the kind.
float RevoluteJoint2D_Angle(const JointComponent2D* component);
float RevoluteJoint2D_Speed(const JointComponent2D* component);
float WheelJoint2D_Angle(const JointComponent2D* component);
// The joint's reference angle (revolute, prismatic, weld).
float Joint2D_ReferenceAngle(const JointComponent2D* component);
// Box2D keeps no limit state: 0 limit off, 1 at the lower limit, 2 at the
// upper one, 3 with equal limits, from the joint value and its limits.
int32_t RevoluteJoint2D_LimitState(const JointComponent2D* component);
int32_t PrismaticJoint2D_LimitState(const JointComponent2D* component);
// Anchor distance along body A's axis, unscaled.
float PrismaticJoint2D_Translation(const JointComponent2D* component);
float WheelJoint2D_Translation(const JointComponent2D* component);
// The library's prismatic speed scaled like an angle; the wheel's unscaled.
float PrismaticJoint2D_Speed(const JointComponent2D* component);
float WheelJoint2D_LinearSpeed(const JointComponent2D* component);

}  // namespace orrery
