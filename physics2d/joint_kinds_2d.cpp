/*
 * Turns the cached fields of the joint components into Box2D joints and keeps the two in step
 * afterwards. A setter stores its value in the component and fires the change notification first;
 * then it writes to the live joint or, where Box2D fixes the value at creation, has the joint
 * built again. CreateLibraryJoint is the building half and reads the cache alone, so a value set
 * while there is no joint takes effect at the next build. Both halves convert units the same way,
 * which keeps a rebuilt joint equal to one changed in place.
 */
#include "physics2d/joint_kinds_2d.h"

#include <cmath>

#include <box2d/box2d.h>

#include "objects/entities/game_entity.h"
#include "objects/types/class_declaration.h"
#include "physics2d/joint_transfers_2d.h"
#include "physics2d/physics_world_2d.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// Box2D asserts on NaN in some setters and joint definitions; those get
// the fallback while the component keeps the script's value.
float Valid(float value, float fallback = 0.0f) { return b2IsValid(value) ? value : fallback; }

// Box2D asserts lower <= upper: a pair out of order is taken in order.
void OrderedLimits(const b2Vec2& pair, float scale, float* lower, float* upper) {
    // b2IsValid rejects infinities as well as NaN, and a rejected bound becomes 0 before the sort.
    // The pair (30, -30) gives lower -30 and upper 30, and (NaN, 45) gives 0 to 45, each times the
    // scale.
    const float a = Valid(pair.x) * scale;
    const float b = Valid(pair.y) * scale;
    *lower = b2Min(a, b);
    *upper = b2Max(a, b);
}

void SetLibraryBodies(b2JointDef* def, const JointComponent2D* component, b2Body* a, b2Body* b) {
    // The order of the bodies matters: the caller's first body owns localAnchorA and localAxisA,
    // and a reference angle is the second body's angle minus the first's. Every kind except the
    // mouse joint passes the owner's body first.
    def->bodyA = a;
    def->bodyB = b;
    def->collideConnected = component->collideConnected != 0;
}

// Point A on the owner's body; point B on the other one, derived from point
// A's world position when the anchor flag asks for it.
void Anchors(TwoAnchorJointComponent2D* component, b2Body* own, b2Body* other, b2Vec2* a, b2Vec2* b) {
    if (component->anchorFlag != 0) {
        // The derived point is stored in the component, so it replaces the script's point B and
        // remains after the flag is cleared. With unrotated bodies at (1, 0) and (4, 0), point A
        // (1, 0) lies at world (2, 0), and point B becomes (-2, 0).
        component->pointB = other->GetLocalPoint(own->GetWorldPoint(component->pointA));
    }
    *a = component->pointA;
    *b = component->pointB;
}

b2Vec2 AxisFromDegrees(float degrees) {
    // The result has unit length. 90 degrees gives about (0, 1), and an angle that is not finite
    // counts as 0 and gives (1, 0).
    const float radians = Valid(degrees) * kAngleUnitToRadians;
    return {std::cos(radians), std::sin(radians)};
}

// Frequency and damping ratio as Box2D 2.4's stiffness and damping.
void LinearSpring(float frequency, float ratio, b2Body* a, b2Body* b, float* stiffness, float* damping) {
    // For kinds whose definition takes the spring, so the bodies are passed in because no joint
    // exists yet. SetSoftness does the same for a joint already made.
    b2LinearStiffness(*stiffness, *damping, frequency, ratio, a, b);
}

// The class a member pointer belongs to.
template <class>
struct MemberOf;
// A pointer to a member function matches too, with Value as the function type. One specialization
// therefore finds both the component class of a field and the Box2D class of a setter.
template <class Value, class Owner>
struct MemberOf<Value Owner::*> {
    using Type = Owner;
};

// Mirror copies of values Box2D asserts valid: a NaN stays in the cache only.
template <auto field, auto set>
void CopyIfValid(typename MemberOf<decltype(set)>::Type* joint,
                 const typename MemberOf<decltype(field)>::Type* component) {
    // The joint keeps its previous value here instead of dropping to 0. A later rebuild differs:
    // it reads the cache through Valid and uses 0 for the same NaN.
    if (b2IsValid(component->*field)) (joint->*set)(component->*field);
}

// Connects, or reconnects, when the owner is active and the component ready.
void RebuildNow(JointComponent2D* component) {
    // The release comes before the tests, so it is also requested for a component that has no
    // owner or an inactive one, and no new joint is built for those.
    component->ReleaseJoint(false);
    if (component->owner == nullptr || !GameEntity_IsActiveCached(component->owner)) return;
    component->BuildJoint();  // waits for its bodies when they are not there yet
}

using StiffnessFunction = void (*)(float& stiffness, float& damping, float frequency, float ratio,
                                   const b2Body* a, const b2Body* b);

// Frequency and damping ratio into the joint as its stiffness and damping.
template <class LibraryJoint>
void SetSoftness(LibraryJoint* joint, float frequency, float ratio, StiffnessFunction stiffnessOf) {
    // A template, because b2Joint has no stiffness or damping setters; the distance, mouse and
    // weld joints each declare their own.
    float stiffness = 0.0f, damping = 0.0f;
    // Stiffness depends on the masses (or inertias) at this moment. For two bodies of mass 2 the
    // effective mass is 2 * 2 / (2 + 2) = 1, so 1 Hz with ratio 0.5 gives a stiffness of about
    // 39.5 and a damping of about 6.28. A frequency of 0 gives 0 for both.
    stiffnessOf(stiffness, damping, frequency, ratio, joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

// Spring distance: soft with a frequency, otherwise the length is held.
void CopySpring(b2DistanceJoint* joint, const SpringDistanceJointComponent2D* component) {
    // Set first because the rigid case reads the length back below, as Box2D kept it after
    // applying its own lower bound.
    joint->SetLength(component->length);
    SetSoftness(joint, component->frequency, component->dampingRatio, &b2LinearStiffness);
    const bool soft = component->frequency > 0.0f;
    // Box2D never lets the maximum fall below the current minimum, so the minimum is lowered
    // first. For a rigid joint going from length 5 to 2, the maximum would otherwise stay at 5;
    // this way both limits end at 2.
    joint->SetMinLength(kJointMinLength);
    joint->SetMaxLength(soft ? kPhysicsValueMax : joint->GetLength());
    // Equal limits make Box2D hold the distance rigidly. A soft joint gets the wide range instead,
    // so that the spring alone sets the distance within it.
    joint->SetMinLength(soft ? kJointMinLength : joint->GetLength());
}

void CopyMouseSpring(b2MouseJoint* joint, const MouseJointComponent2D* component) {
    SetSoftness(joint, component->frequency, component->dampingRatio, &b2LinearStiffness);
}

void CopyWeldSpring(b2WeldJoint* joint, const WeldJointComponent2D* component) {
    // The angular version works from the bodies' inertias, since a weld joint's spring acts on
    // rotation only; its anchors stay held together at any frequency.
    SetSoftness(joint, component->frequency, component->dampingRatio, &b2AngularStiffness);
}

// The rope's largest distance.
void CopyRopeLength(b2DistanceJoint* joint, const RebuildFlagJointComponent2D* component) {
    // With the rebuild flag set, this distance lasts only until the next build, which measures the
    // bodies again and overwrites value.
    joint->SetMaxLength(Valid(component->value, kJointMinLength));
}

// Box2D's mouse joint takes any force as given.
void CopyMouseMaxForce(b2MouseJoint* joint, const MouseJointComponent2D* component) {
    joint->SetMaxForce(component->maxForce);
}

}  // namespace

// --- every kind ---

void JointComponent2D_SetConnectedBodyEngine(JointComponent2D* component, const int32_t* instanceId) {
    // A Box2D joint cannot change its bodies, so a new connection means a new joint. The
    // notification runs after the id is stored but before the old joint is released.
    component->connectedBody = *instanceId;
    ChangeNotify_Fire(component);
    RebuildNow(component);
}

// Box2D fixes collide-connected when the joint is made.
void JointComponent2D_SetFlagEngine(JointComponent2D* component, bool value) {
    component->collideConnected = JointFlag(value);
    ChangeNotify_Fire(component);
    JointComponent2D_Rebuild(component, false);
}

// --- spring distance ---

b2Joint* SpringDistanceJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2DistanceJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    auto* joint = static_cast<b2DistanceJoint*>(own->GetWorld()->CreateJoint(&def));
    // The spring is applied after creation because CopySpring reads the bodies from the joint.
    // Both the build and the setters go through it, so they agree on when the joint is rigid.
    CopySpring(joint, this);
    return joint;
}

// --- rope (rebuild flag) ---

b2Joint* RebuildFlagJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2DistanceJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    // A cached value that is not finite gives the shortest rope rather than a length of 0.
    float reach = Valid(value, kJointMinLength);
    if (rebuildFlag != 0) {
        // Measured after Anchors, so a point B derived there is the one used. Anchors at world (0,
        // 0) and (3, 4) give a reach of 5, which also replaces the cached value.
        reach = b2Distance(own->GetWorldPoint(def.localAnchorA), other->GetWorldPoint(def.localAnchorB));
        value = reach;
    }
    // The rest length has no pull of its own: the definition's stiffness stays at its default of
    // 0, so only the minimum and maximum act on the bodies.
    def.length = reach;
    def.minLength = kJointMinLength;
    // Anchors that coincide measure 0, so the maximum is lifted to the minimum to keep the range
    // in order.
    def.maxLength = b2Max(reach, kJointMinLength);
    return own->GetWorld()->CreateJoint(&def);
}

void RebuildFlagJoint2D_SetRebuildFlag(RebuildFlagJointComponent2D* component, bool value) {
    // The distance is measured only while a joint is being created, so switching the flag has no
    // effect on the rope until it is rebuilt.
    JointSetter_RebuildIfChanged(component, &RebuildFlagJointComponent2D::rebuildFlag, value, false);
}

// --- friction ---

b2Joint* FrictionJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2FrictionJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    // These are caps on how strongly the joint may resist relative sliding and turning. At the
    // component's defaults of 0 it resists neither.
    def.maxForce = Valid(maxForce);
    def.maxTorque = Valid(maxTorque);
    return own->GetWorld()->CreateJoint(&def);
}

// --- revolute ---

b2Joint* RevoluteJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2RevoluteJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    // Box2D measures the joint angle from this reference. With the owner at 10 degrees and the
    // other body at 40, the flag makes the reference 30 and the joint starts at angle 0, so an
    // upper limit of 45 lets the other body reach 85. Without the flag the same joint starts at
    // angle 30.
    def.referenceAngle = secondFlag != 0 ? other->GetAngle() - own->GetAngle() : 0.0f;
    def.enableLimit = firstFlag != 0;
    OrderedLimits(firstPair, kAngleUnitToRadians, &def.lowerAngle, &def.upperAngle);
    def.enableMotor = mirroredFlag != 0;
    // The speed is converted from degrees to radians, so 180 becomes about 3.14 radians per
    // second; the torque beside it in the pair is passed unscaled.
    def.motorSpeed = Valid(secondPair.x) * kAngleUnitToRadians;
    def.maxMotorTorque = Valid(secondPair.y);
    return own->GetWorld()->CreateJoint(&def);
}

// The reference angle is fixed when the joint is made.
void RevoluteJoint2D_SetSecondFlagEngine(RevoluteJointComponent2D* component, bool value) {
    JointSetter_Rebuild(component, &RevoluteJointComponent2D::secondFlag, JointFlag(value), false);
}

// --- motor ---

b2Joint* MotorJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2MotorJointDef def;
    SetLibraryBodies(&def, this, own, other);
    // Box2D reads the offsets as the other body's place in the owner's frame. MotorJoint2D_Target
    // inverts this to find where the owner is driven.
    def.linearOffset = {Valid(linearOffset.x), Valid(linearOffset.y)};
    def.angularOffset = Valid(angularOffset) * kAngleUnitToRadians;
    def.maxForce = Valid(maxForce);
    def.maxTorque = Valid(maxTorque);
    def.correctionFactor = Valid(correctionFactor);
    return own->GetWorld()->CreateJoint(&def);
}

void MotorJoint2D_SetLinearOffsetEngine(MotorJointComponent2D* component, const b2Vec2* offset) {
    JointSetter_Plain(component, &MotorJointComponent2D::linearOffset, *offset);
    // Box2D wakes both bodies when the offset really changes, so a sleeping pair follows the new
    // target without a rebuild. The cache keeps the script's value even where the joint gets 0 in
    // its place.
    if (component->joint != nullptr)
        static_cast<b2MotorJoint*>(component->joint)->SetLinearOffset({Valid(offset->x), Valid(offset->y)});
}

void MotorJoint2D_SetAngularOffsetEngine(MotorJointComponent2D* component, float degrees) {
    JointSetter_Plain(component, &MotorJointComponent2D::angularOffset, degrees);
    // The same wake on change applies to the angle, which the joint holds in radians.
    if (component->joint != nullptr)
        static_cast<b2MotorJoint*>(component->joint)->SetAngularOffset(Valid(degrees) * kAngleUnitToRadians);
}

void MotorJoint2D_LinearOffset(const MotorJointComponent2D* component, b2Vec2* out) {
    // The cache and the joint can disagree: after a NaN offset the cache holds NaN, while the
    // joint, and so this getter, reports 0.
    if (component->joint == nullptr) {
        *out = component->linearOffset;
        return;
    }
    const b2Vec2& offset = static_cast<const b2MotorJoint*>(component->joint)->GetLinearOffset();
    *out = {offset.x, offset.y};
}

float MotorJoint2D_AngularOffset(const MotorJointComponent2D* component) {
    if (component->joint == nullptr) return component->angularOffset;
    // The value has gone from degrees to radians and back, so it can differ from the one set by a
    // rounding error.
    return static_cast<const b2MotorJoint*>(component->joint)->GetAngularOffset() * kRadiansToAngleUnit;
}

void MotorJoint2D_Target(const MotorJointComponent2D* component, b2Vec2* out) {
    *out = DefaultVector2;
    // The output is already DefaultVector2 here, so both early returns leave a defined result.
    if (component->joint == nullptr) return;
    const b2Body* body = JointComponent2D_OtherLibraryBody(component);
    if (body == nullptr) return;
    const auto* joint = static_cast<const b2MotorJoint*>(component->joint);
    // The joint wants the other body's angle to equal the owner's plus the angular offset, so the
    // owner's target angle is the other's minus that offset.
    const float theta = body->GetAngle() - joint->GetAngularOffset();
    // The linear offset is in the owner's frame, so it is negated, turned by the owner's target
    // angle and added to the other body's position. With that body at (5, 0) and angle 0, offsets
    // (1, 0) and 90 degrees give theta -90 and a target of (5, 1).
    const b2Vec2 v{-joint->GetLinearOffset().x, -joint->GetLinearOffset().y};
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const b2Vec2& p = body->GetPosition();
    *out = {v.x * c - v.y * s + p.x, v.y * c + v.x * s + p.y};
}

// --- prismatic ---

b2Joint* PrismaticJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2PrismaticJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    // The axis is fixed in the owner's frame and turns with its body. At 90 degrees with limits
    // (0, 2), the other body's anchor can slide up to 2 units along the owner's y axis.
    def.localAxisA = AxisFromDegrees(rebuildValue);
    // A prismatic joint blocks relative rotation, so the reference is the bodies' present relative
    // angle; with 0, bodies at different angles would be twisted into line.
    def.referenceAngle = other->GetAngle() - own->GetAngle();
    def.enableLimit = firstFlag != 0;
    OrderedLimits(firstPair, 1.0f, &def.lowerTranslation, &def.upperTranslation);
    def.enableMotor = secondFlag != 0;
    def.motorSpeed = Valid(secondPair.x);
    def.maxMotorForce = Valid(secondPair.y);
    return own->GetWorld()->CreateJoint(&def);
}

void PrismaticJoint2D_SetRebuildValue(PrismaticJointComponent2D* component, float value) {
    // Box2D has no setter for the axis of an existing joint, hence the rebuild. The clamp is
    // applied here, before the value is handed over to be stored.
    JointSetter_Rebuild(component, &PrismaticJointComponent2D::rebuildValue,
                        Physics2D_Clamp(value, kPhysicsValueMin, kPhysicsValueMax), true);
}

// --- mouse ---

// The other body (the ground) is Box2D's body A; the owner's is dragged.
b2Joint* MouseJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2MouseJointDef def;
    SetLibraryBodies(&def, this, other, own);
    // Box2D derives the grabbed point on the dragged body from the target given at creation, so
    // the definition starts at the point's own world position. With an unrotated owner at (3, 0)
    // and point (1, 0) that is (4, 0). Passing the real target here would grab the body at the
    // wrong place.
    def.target = own->GetWorldPoint(point);
    // A point that is not finite falls back to the body's origin, so the body is then dragged by
    // its origin.
    if (!def.target.IsValid()) def.target = own->GetPosition();
    def.maxForce = Valid(maxForce);
    // A static body has mass 0, and b2LinearStiffness then uses the dragged body's mass alone.
    LinearSpring(frequency, dampingRatio, other, own, &def.stiffness, &def.damping);
    // The results are checked rather than the inputs, which also covers an overflow when the
    // frequency is squared.
    def.stiffness = Valid(def.stiffness);
    def.damping = Valid(def.damping);
    auto* joint = static_cast<b2MouseJoint*>(own->GetWorld()->CreateJoint(&def));
    // Now the real target is set: the grabbed point stays where it is on the body and the spring
    // starts pulling it there.
    joint->SetTarget({Valid(target.x), Valid(target.y)});
    return joint;
}

void MouseJoint2D_SetForwardedEngine(MouseJointComponent2D* component, const b2Vec2* target) {
    JointSetter_Plain(component, &MouseJointComponent2D::target, *target);
    // The target moves in place without a rebuild, which would grab the body afresh and start a
    // new joint for every move.
    if (component->joint != nullptr)
        static_cast<b2MouseJoint*>(component->joint)->SetTarget({Valid(target->x), Valid(target->y)});
}

// --- weld ---

b2Joint* WeldJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2WeldJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    // The weld keeps the relative angle the bodies have when it is built, so a rebuild after they
    // have turned against each other takes over the new angle.
    def.referenceAngle = other->GetAngle() - own->GetAngle();
    auto* joint = static_cast<b2WeldJoint*>(own->GetWorld()->CreateJoint(&def));
    CopyWeldSpring(joint, this);
    return joint;
}

// --- wheel ---

b2Joint* WheelJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2WheelJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    // With the default record the axis angle is 90, so the suspension moves along the owner's y
    // axis and the other body acts as the wheel.
    def.localAxisA = AxisFromDegrees(record.axisAngle);
    LinearSpring(record.frequency, record.dampingRatio, own, other, &def.stiffness, &def.damping);
    def.stiffness = Valid(def.stiffness);
    def.damping = Valid(def.damping);
    def.enableMotor = motorFlag != 0;
    def.motorSpeed = Valid(motorPair.x) * kAngleUnitToRadians;
    def.maxMotorTorque = Valid(motorPair.y);
    return own->GetWorld()->CreateJoint(&def);
}

void WheelJoint2D_SetRecord(WheelJointComponent2D* component, const WheelSuspension2D* record) {
    // The three values arrive together and Box2D has no setter for the axis, so the whole record
    // goes through one rebuild.
    JointSetter_Rebuild(component, &WheelJointComponent2D::record, *record, false);
}

// --- the setters that share a shape ---
//
// Each row defines <Kind>Joint2D_<Setter> over <Kind>JointComponent2D, whose
// Box2D joint is a b2<Kind>Joint where the row names a library call.

// Clamp, store, notify, then give the joint the cached value while it
// exists: through its own setter (not for a NaN), or through a copy.
#define ORRERY_MIRRORED(Kind, Setter, field, lower, upper, copy)                                  \
    void Kind##Joint2D_##Setter(Kind##JointComponent2D* component, float value) {                 \
        JointSetter_Mirror(component, &Kind##JointComponent2D::field, value, lower, upper, copy); \
    }
// The parentheses around the copy argument are needed: without them the preprocessor would split
// the template's argument list at its comma and count one macro argument too many.
#define ORRERY_MIRRORED_FIELD(Kind, Setter, field, lower, upper, librarySet) \
    ORRERY_MIRRORED(Kind, Setter, field, lower, upper,                       \
                    (&CopyIfValid<&Kind##JointComponent2D::field, &b2##Kind##Joint::librarySet>))

// All three spring rows share CopySpring because the values depend on each other: moving the
// frequency from 0 to 3 must also open the length limits, and the damping is computed from both
// ratio and frequency.
ORRERY_MIRRORED(SpringDistance, SetLength, length, kJointMinLength, kPhysicsValueMax, &CopySpring)
ORRERY_MIRRORED(SpringDistance, SetDampingRatio, dampingRatio, 0.0f, 1.0f, &CopySpring)
ORRERY_MIRRORED(SpringDistance, SetFrequency, frequency, 0.0f, kPhysicsValueMax, &CopySpring)
ORRERY_MIRRORED(RebuildFlag, SetValueEngine, value, kJointMinLength, kPhysicsValueMax, &CopyRopeLength)
ORRERY_MIRRORED_FIELD(Friction, SetMaxForce, maxForce, 0.0f, kPhysicsValueMax, SetMaxForce)
ORRERY_MIRRORED_FIELD(Friction, SetMaxTorque, maxTorque, 0.0f, kPhysicsValueMax, SetMaxTorque)
ORRERY_MIRRORED_FIELD(Motor, SetMaxForce, maxForce, 0.0f, kPhysicsValueMax, SetMaxForce)
ORRERY_MIRRORED_FIELD(Motor, SetMaxTorque, maxTorque, 0.0f, kPhysicsValueMax, SetMaxTorque)
ORRERY_MIRRORED_FIELD(Motor, SetCorrectionFactor, correctionFactor, 0.0f, 1.0f, SetCorrectionFactor)
ORRERY_MIRRORED(Mouse, SetMaxForce, maxForce, 0.0f, kPhysicsValueMax, &CopyMouseMaxForce)
ORRERY_MIRRORED(Mouse, SetDampingRatio, dampingRatio, 0.0f, 1.0f, &CopyMouseSpring)
ORRERY_MIRRORED(Mouse, SetFrequency, frequency, 0.0f, kPhysicsValueMax, &CopyMouseSpring)
ORRERY_MIRRORED(Weld, SetDampingRatio, dampingRatio, 0.0f, 1.0f, &CopyWeldSpring)
ORRERY_MIRRORED(Weld, SetFrequency, frequency, 0.0f, kPhysicsValueMax, &CopyWeldSpring)

// Store the flag, notify, then switch the joint's limit or motor with it.
#define ORRERY_SWITCH(Kind, Setter, field, librarySwitch)                               \
    void Kind##Joint2D_##Setter(Kind##JointComponent2D* component, bool value) {        \
        JointSetter_Plain(component, &Kind##JointComponent2D::field, JointFlag(value)); \
        if (component->joint != nullptr)                                                \
            static_cast<b2##Kind##Joint*>(component->joint)->librarySwitch(value);      \
    }

ORRERY_SWITCH(Revolute, SetMirroredFlag, mirroredFlag, EnableMotor)
ORRERY_SWITCH(Revolute, SetFirstFlagEngine, firstFlag, EnableLimit)
ORRERY_SWITCH(Prismatic, SetFirstFlagEngine, firstFlag, EnableLimit)
ORRERY_SWITCH(Prismatic, SetSecondFlagEngine, secondFlag, EnableMotor)
ORRERY_SWITCH(Wheel, SetFlagEngine, motorFlag, EnableMotor)

// Store the pair, notify, then give the joint its limits (lower, upper) or
// its motor (speed, largest torque or force); limits and speeds are scaled
// from the component's units (degrees for the angular kinds).
#define ORRERY_LIMIT_PAIR(Kind, Setter, field, scale)                                    \
    void Kind##Joint2D_##Setter(Kind##JointComponent2D* component, const b2Vec2* pair) { \
        JointSetter_Plain(component, &Kind##JointComponent2D::field, *pair);             \
        if (component->joint == nullptr) return;                                         \
        float lower = 0.0f, upper = 0.0f;                                                \
        OrderedLimits(*pair, scale, &lower, &upper);                                     \
        static_cast<b2##Kind##Joint*>(component->joint)->SetLimits(lower, upper);        \
    }
#define ORRERY_MOTOR_PAIR(Kind, Setter, field, speedScale, setLargest)                   \
    void Kind##Joint2D_##Setter(Kind##JointComponent2D* component, const b2Vec2* pair) { \
        JointSetter_Plain(component, &Kind##JointComponent2D::field, *pair);             \
        if (component->joint == nullptr) return;                                         \
        auto* joint = static_cast<b2##Kind##Joint*>(component->joint);                   \
        joint->SetMotorSpeed(Valid(pair->x) * speedScale);                               \
        joint->setLargest(Valid(pair->y));                                               \
    }

ORRERY_LIMIT_PAIR(Revolute, SetFirstPairEngine, firstPair, kAngleUnitToRadians)
ORRERY_LIMIT_PAIR(Prismatic, SetFirstPairEngine, firstPair, 1.0f)
ORRERY_MOTOR_PAIR(Revolute, SetSecondPairEngine, secondPair, kAngleUnitToRadians, SetMaxMotorTorque)
ORRERY_MOTOR_PAIR(Prismatic, SetSecondPairEngine, secondPair, 1.0f, SetMaxMotorForce)
ORRERY_MOTOR_PAIR(Wheel, SetPairEngine, motorPair, kAngleUnitToRadians, SetMaxMotorTorque)

#undef ORRERY_MIRRORED
#undef ORRERY_MIRRORED_FIELD
#undef ORRERY_SWITCH
#undef ORRERY_LIMIT_PAIR
#undef ORRERY_MOTOR_PAIR

ORRERY_ENGINE_CLASS(SpringDistanceJointComponent2D, TwoAnchorJointComponent2D_Class(), 3102, kClassStored)
ORRERY_ENGINE_CLASS(RebuildFlagJointComponent2D, TwoAnchorJointComponent2D_Class(), 3103, kClassStored)
ORRERY_ENGINE_CLASS(FrictionJointComponent2D, TwoAnchorJointComponent2D_Class(), 3104, kClassStored)
ORRERY_ENGINE_CLASS(RevoluteJointComponent2D, TwoAnchorJointComponent2D_Class(), 3105, kClassStored)
ORRERY_ENGINE_CLASS(MotorJointComponent2D, JointComponent2D_Class(), 3106, kClassStored)
ORRERY_ENGINE_CLASS(PrismaticJointComponent2D, TwoAnchorJointComponent2D_Class(), 3107, kClassStored)
ORRERY_ENGINE_CLASS(MouseJointComponent2D, JointComponent2D_Class(), 3108, kClassStored)
ORRERY_ENGINE_CLASS(WeldJointComponent2D, TwoAnchorJointComponent2D_Class(), 3109, kClassStored)
ORRERY_ENGINE_CLASS(WheelJointComponent2D, TwoAnchorJointComponent2D_Class(), 3110, kClassStored)

std::span<const EngineClass> JointComponents2D_Classes() {
    // Built on the first call, so the class functions run then and not during static
    // initialization; being static, the array outlives every span returned. The two shared base
    // classes have nullptr where the nine concrete kinds have their stored-class entries.
    static const EngineClass kClasses[] = {
        {JointComponent2D_Class(), nullptr},
        {TwoAnchorJointComponent2D_Class(), nullptr},
        {SpringDistanceJointComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(SpringDistanceJointComponent2D, SpringDistanceJointComponent2D_Transfer)},
        {RebuildFlagJointComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(RebuildFlagJointComponent2D, RebuildFlagJointComponent2D_Transfer)},
        {FrictionJointComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(FrictionJointComponent2D, FrictionJointComponent2D_Transfer)},
        {RevoluteJointComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(RevoluteJointComponent2D, RevoluteJointComponent2D_Transfer)},
        {MotorJointComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(MotorJointComponent2D, MotorJointComponent2D_Transfer)},
        {PrismaticJointComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(PrismaticJointComponent2D, PrismaticJointComponent2D_Transfer)},
        {MouseJointComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(MouseJointComponent2D, MouseJointComponent2D_Transfer)},
        {WeldJointComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(WeldJointComponent2D, WeldJointComponent2D_Transfer)},
        {WheelJointComponent2D_Class(), ORRERY_STORED_CLASS_ENTRIES(WheelJointComponent2D, WheelJointComponent2D_Transfer)},
    };
    return kClasses;
}

}  // namespace orrery
