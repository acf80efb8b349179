#include "physics2d/joint_kinds_2d.h"

#include <cmath>

#include <box2d/box2d.h>

#include "objects/entities/game_entity.h"
#include "objects/types/class_declaration.h"
#include "physics2d/physics_world_2d.h"

namespace orrery {
namespace {

// Box2D asserts on NaN in some setters and joint definitions; those get
// the fallback while the component keeps the script's value.
float Valid(float value, float fallback = 0.0f) { return b2IsValid(value) ? value : fallback; }

// Box2D asserts lower <= upper: a pair out of order is taken in order.
void OrderedLimits(const b2Vec2& pair, float scale, float* lower, float* upper) {
    const float a = Valid(pair.x) * scale;
    const float b = Valid(pair.y) * scale;
    *lower = b2Min(a, b);
    *upper = b2Max(a, b);
}

void SetLibraryBodies(b2JointDef* def, const JointComponent2D* component, b2Body* a, b2Body* b) {
    def->bodyA = a;
    def->bodyB = b;
    def->collideConnected = component->collideConnected != 0;
}

// Point A on the owner's body; point B on the other one, derived from point
// A's world position when the anchor flag asks for it.
void Anchors(TwoAnchorJointComponent2D* component, b2Body* own, b2Body* other, b2Vec2* a, b2Vec2* b) {
    if (component->anchorFlag != 0) {
        component->pointB = other->GetLocalPoint(own->GetWorldPoint(component->pointA));
    }
    *a = component->pointA;
    *b = component->pointB;
}

b2Vec2 AxisFromDegrees(float degrees) {
    const float radians = Valid(degrees) * kAngleUnitToRadians;
    return {std::cos(radians), std::sin(radians)};
}

// Frequency and damping ratio as Box2D 2.4's stiffness and damping.
void LinearSpring(float frequency, float ratio, b2Body* a, b2Body* b, float* stiffness, float* damping) {
    b2LinearStiffness(*stiffness, *damping, frequency, ratio, a, b);
}

// Mirror copies of values Box2D asserts valid: a NaN stays in the cache only.
template <class Kind, class LibraryJoint, float Kind::*field, void (LibraryJoint::*set)(float)>
void CopyIfValid(LibraryJoint* joint, const Kind* component) {
    if (b2IsValid(component->*field)) (joint->*set)(component->*field);
}

// Connects, or reconnects, when the owner is active and the component ready.
void RebuildNow(JointComponent2D* component) {
    component->ReleaseJoint(false);
    if (component->owner == nullptr || !GameEntity_IsActiveCached(component->owner)) return;
    if (component->IsReadyForJoint()) component->BuildJoint();
}

// Spring distance: soft with a frequency, otherwise the length is held.
void CopySpring(b2DistanceJoint* joint, const SpringDistanceJointComponent2D* component) {
    joint->SetLength(component->length);
    float stiffness = 0.0f, damping = 0.0f;
    LinearSpring(component->frequency, component->dampingRatio, joint->GetBodyA(), joint->GetBodyB(),
                 &stiffness, &damping);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
    const bool soft = component->frequency > 0.0f;
    joint->SetMinLength(kJointMinLength);
    joint->SetMaxLength(soft ? kPhysicsValueMax : joint->GetLength());
    joint->SetMinLength(soft ? kJointMinLength : joint->GetLength());
}

void CopyMouseSpring(b2MouseJoint* joint, const MouseJointComponent2D* component) {
    float stiffness = 0.0f, damping = 0.0f;
    LinearSpring(component->frequency, component->dampingRatio, joint->GetBodyA(), joint->GetBodyB(),
                 &stiffness, &damping);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

void CopyWeldSpring(b2WeldJoint* joint, const WeldJointComponent2D* component) {
    float stiffness = 0.0f, damping = 0.0f;
    b2AngularStiffness(stiffness, damping, component->frequency, component->dampingRatio, joint->GetBodyA(),
                       joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

}  // namespace

// --- every kind ---

void JointComponent2D_SetConnectedBodyEngine(JointComponent2D* component, const int32_t* instanceId) {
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
    CopySpring(joint, this);
    return joint;
}

void SpringDistanceJoint2D_SetLength(SpringDistanceJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &SpringDistanceJointComponent2D::length, value, kJointMinLength,
                       kPhysicsValueMax, &CopySpring);
}

void SpringDistanceJoint2D_SetDampingRatio(SpringDistanceJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &SpringDistanceJointComponent2D::dampingRatio, value, 0.0f, 1.0f,
                       &CopySpring);
}

void SpringDistanceJoint2D_SetFrequency(SpringDistanceJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &SpringDistanceJointComponent2D::frequency, value, 0.0f, kPhysicsValueMax,
                       &CopySpring);
}

// --- rope (rebuild flag) ---

b2Joint* RebuildFlagJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2DistanceJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    float reach = Valid(value, kJointMinLength);
    if (rebuildFlag != 0) {
        reach = b2Distance(own->GetWorldPoint(def.localAnchorA), other->GetWorldPoint(def.localAnchorB));
        value = reach;
    }
    def.length = reach;
    def.minLength = kJointMinLength;
    def.maxLength = b2Max(reach, kJointMinLength);
    return own->GetWorld()->CreateJoint(&def);
}

void RebuildFlagJoint2D_SetRebuildFlag(RebuildFlagJointComponent2D* component, bool value) {
    JointSetter_RebuildIfChanged(component, &RebuildFlagJointComponent2D::rebuildFlag, value, false);
}

void RebuildFlagJoint2D_SetValueEngine(RebuildFlagJointComponent2D* component, float value) {
    component->value = Physics2D_Clamp(value, kJointMinLength, kPhysicsValueMax);
    ChangeNotify_Fire(component);
    if (component->joint == nullptr) return;
    auto* joint = static_cast<b2DistanceJoint*>(component->joint);
    joint->SetMaxLength(Valid(component->value, kJointMinLength));
}

// --- friction ---

b2Joint* FrictionJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2FrictionJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    def.maxForce = Valid(maxForce);
    def.maxTorque = Valid(maxTorque);
    return own->GetWorld()->CreateJoint(&def);
}

void FrictionJoint2D_SetMaxForce(FrictionJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &FrictionJointComponent2D::maxForce, value, 0.0f, kPhysicsValueMax,
                       &CopyIfValid<FrictionJointComponent2D, b2FrictionJoint,
                                    &FrictionJointComponent2D::maxForce, &b2FrictionJoint::SetMaxForce>);
}

void FrictionJoint2D_SetMaxTorque(FrictionJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &FrictionJointComponent2D::maxTorque, value, 0.0f, kPhysicsValueMax,
                       &CopyIfValid<FrictionJointComponent2D, b2FrictionJoint,
                                    &FrictionJointComponent2D::maxTorque, &b2FrictionJoint::SetMaxTorque>);
}

// --- revolute ---

b2Joint* RevoluteJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2RevoluteJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    def.referenceAngle = secondFlag != 0 ? other->GetAngle() - own->GetAngle() : 0.0f;
    def.enableLimit = firstFlag != 0;
    OrderedLimits(firstPair, kAngleUnitToRadians, &def.lowerAngle, &def.upperAngle);
    def.enableMotor = mirroredFlag != 0;
    def.motorSpeed = Valid(secondPair.x) * kAngleUnitToRadians;
    def.maxMotorTorque = Valid(secondPair.y);
    return own->GetWorld()->CreateJoint(&def);
}

void RevoluteJoint2D_SetMirroredFlag(RevoluteJointComponent2D* component, bool value) {
    JointSetter_Plain(component, &RevoluteJointComponent2D::mirroredFlag, JointFlag(value));
    if (component->joint != nullptr) static_cast<b2RevoluteJoint*>(component->joint)->EnableMotor(value);
}

void RevoluteJoint2D_SetFirstFlagEngine(RevoluteJointComponent2D* component, bool value) {
    JointSetter_Plain(component, &RevoluteJointComponent2D::firstFlag, JointFlag(value));
    if (component->joint != nullptr) static_cast<b2RevoluteJoint*>(component->joint)->EnableLimit(value);
}

// The reference angle is fixed when the joint is made.
void RevoluteJoint2D_SetSecondFlagEngine(RevoluteJointComponent2D* component, bool value) {
    JointSetter_Rebuild(component, &RevoluteJointComponent2D::secondFlag, JointFlag(value), false);
}

void RevoluteJoint2D_SetFirstPairEngine(RevoluteJointComponent2D* component, const b2Vec2* pair) {
    JointSetter_Plain(component, &RevoluteJointComponent2D::firstPair, *pair);
    if (component->joint == nullptr) return;
    float lower = 0.0f, upper = 0.0f;
    OrderedLimits(*pair, kAngleUnitToRadians, &lower, &upper);
    static_cast<b2RevoluteJoint*>(component->joint)->SetLimits(lower, upper);
}

void RevoluteJoint2D_SetSecondPairEngine(RevoluteJointComponent2D* component, const b2Vec2* pair) {
    JointSetter_Plain(component, &RevoluteJointComponent2D::secondPair, *pair);
    if (component->joint == nullptr) return;
    auto* joint = static_cast<b2RevoluteJoint*>(component->joint);
    joint->SetMotorSpeed(Valid(pair->x) * kAngleUnitToRadians);
    joint->SetMaxMotorTorque(Valid(pair->y));
}

// --- motor ---

b2Joint* MotorJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2MotorJointDef def;
    SetLibraryBodies(&def, this, own, other);
    def.linearOffset = {Valid(linearOffset.x), Valid(linearOffset.y)};
    def.angularOffset = Valid(angularOffset) * kAngleUnitToRadians;
    def.maxForce = Valid(maxForce);
    def.maxTorque = Valid(maxTorque);
    def.correctionFactor = Valid(correctionFactor);
    return own->GetWorld()->CreateJoint(&def);
}

void MotorJoint2D_SetMaxForce(MotorJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &MotorJointComponent2D::maxForce, value, 0.0f, kPhysicsValueMax,
                       &CopyIfValid<MotorJointComponent2D, b2MotorJoint, &MotorJointComponent2D::maxForce,
                                    &b2MotorJoint::SetMaxForce>);
}

void MotorJoint2D_SetMaxTorque(MotorJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &MotorJointComponent2D::maxTorque, value, 0.0f, kPhysicsValueMax,
                       &CopyIfValid<MotorJointComponent2D, b2MotorJoint, &MotorJointComponent2D::maxTorque,
                                    &b2MotorJoint::SetMaxTorque>);
}

void MotorJoint2D_SetCorrectionFactor(MotorJointComponent2D* component, float value) {
    JointSetter_Mirror(
        component, &MotorJointComponent2D::correctionFactor, value, 0.0f, 1.0f,
        &CopyIfValid<MotorJointComponent2D, b2MotorJoint, &MotorJointComponent2D::correctionFactor,
                     &b2MotorJoint::SetCorrectionFactor>);
}

void MotorJoint2D_SetLinearOffsetEngine(MotorJointComponent2D* component, const b2Vec2* offset) {
    JointSetter_Plain(component, &MotorJointComponent2D::linearOffset, *offset);
    if (component->joint != nullptr)
        static_cast<b2MotorJoint*>(component->joint)->SetLinearOffset({Valid(offset->x), Valid(offset->y)});
}

void MotorJoint2D_SetAngularOffsetEngine(MotorJointComponent2D* component, float degrees) {
    JointSetter_Plain(component, &MotorJointComponent2D::angularOffset, degrees);
    if (component->joint != nullptr)
        static_cast<b2MotorJoint*>(component->joint)->SetAngularOffset(Valid(degrees) * kAngleUnitToRadians);
}

void MotorJoint2D_LinearOffset(const MotorJointComponent2D* component, b2Vec2* out) {
    if (component->joint == nullptr) {
        *out = component->linearOffset;
        return;
    }
    const b2Vec2& offset = static_cast<const b2MotorJoint*>(component->joint)->GetLinearOffset();
    *out = {offset.x, offset.y};
}

float MotorJoint2D_AngularOffset(const MotorJointComponent2D* component) {
    if (component->joint == nullptr) return component->angularOffset;
    return static_cast<const b2MotorJoint*>(component->joint)->GetAngularOffset() * kRadiansToAngleUnit;
}

void MotorJoint2D_Target(const MotorJointComponent2D* component, b2Vec2* out) {
    *out = DefaultVector2;
    if (component->joint == nullptr) return;
    const b2Body* body = JointComponent2D_OtherLibraryBody(component);
    if (body == nullptr) return;
    const auto* joint = static_cast<const b2MotorJoint*>(component->joint);
    const float theta = body->GetAngle() - joint->GetAngularOffset();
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
    def.localAxisA = AxisFromDegrees(rebuildValue);
    def.referenceAngle = other->GetAngle() - own->GetAngle();
    def.enableLimit = firstFlag != 0;
    OrderedLimits(firstPair, 1.0f, &def.lowerTranslation, &def.upperTranslation);
    def.enableMotor = secondFlag != 0;
    def.motorSpeed = Valid(secondPair.x);
    def.maxMotorForce = Valid(secondPair.y);
    return own->GetWorld()->CreateJoint(&def);
}

void PrismaticJoint2D_SetRebuildValue(PrismaticJointComponent2D* component, float value) {
    JointSetter_Rebuild(component, &PrismaticJointComponent2D::rebuildValue,
                        Physics2D_Clamp(value, kPhysicsValueMin, kPhysicsValueMax), true);
}

void PrismaticJoint2D_SetFirstFlagEngine(PrismaticJointComponent2D* component, bool value) {
    JointSetter_Plain(component, &PrismaticJointComponent2D::firstFlag, JointFlag(value));
    if (component->joint != nullptr) static_cast<b2PrismaticJoint*>(component->joint)->EnableLimit(value);
}

void PrismaticJoint2D_SetSecondFlagEngine(PrismaticJointComponent2D* component, bool value) {
    JointSetter_Plain(component, &PrismaticJointComponent2D::secondFlag, JointFlag(value));
    if (component->joint != nullptr) static_cast<b2PrismaticJoint*>(component->joint)->EnableMotor(value);
}

void PrismaticJoint2D_SetFirstPairEngine(PrismaticJointComponent2D* component, const b2Vec2* pair) {
    JointSetter_Plain(component, &PrismaticJointComponent2D::firstPair, *pair);
    if (component->joint == nullptr) return;
    float lower = 0.0f, upper = 0.0f;
    OrderedLimits(*pair, 1.0f, &lower, &upper);
    static_cast<b2PrismaticJoint*>(component->joint)->SetLimits(lower, upper);
}

void PrismaticJoint2D_SetSecondPairEngine(PrismaticJointComponent2D* component, const b2Vec2* pair) {
    JointSetter_Plain(component, &PrismaticJointComponent2D::secondPair, *pair);
    if (component->joint == nullptr) return;
    auto* joint = static_cast<b2PrismaticJoint*>(component->joint);
    joint->SetMotorSpeed(Valid(pair->x));
    joint->SetMaxMotorForce(Valid(pair->y));
}

// --- mouse ---

// The other body (the ground) is Box2D's body A; the owner's is dragged.
b2Joint* MouseJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2MouseJointDef def;
    SetLibraryBodies(&def, this, other, own);
    def.target = own->GetWorldPoint(point);
    if (!def.target.IsValid()) def.target = own->GetPosition();
    def.maxForce = Valid(maxForce);
    LinearSpring(frequency, dampingRatio, other, own, &def.stiffness, &def.damping);
    def.stiffness = Valid(def.stiffness);
    def.damping = Valid(def.damping);
    auto* joint = static_cast<b2MouseJoint*>(own->GetWorld()->CreateJoint(&def));
    joint->SetTarget({Valid(target.x), Valid(target.y)});
    return joint;
}

void MouseJoint2D_SetForwardedEngine(MouseJointComponent2D* component, const b2Vec2* target) {
    JointSetter_Plain(component, &MouseJointComponent2D::target, *target);
    if (component->joint != nullptr)
        static_cast<b2MouseJoint*>(component->joint)->SetTarget({Valid(target->x), Valid(target->y)});
}

void MouseJoint2D_SetMaxForce(MouseJointComponent2D* component, float value) {
    JointSetter_Mirror(
        component, &MouseJointComponent2D::maxForce, value, 0.0f, kPhysicsValueMax,
        +[](b2MouseJoint* joint, const MouseJointComponent2D* c) { joint->SetMaxForce(c->maxForce); });
}

void MouseJoint2D_SetDampingRatio(MouseJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &MouseJointComponent2D::dampingRatio, value, 0.0f, 1.0f, &CopyMouseSpring);
}

void MouseJoint2D_SetFrequency(MouseJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &MouseJointComponent2D::frequency, value, 0.0f, kPhysicsValueMax,
                       &CopyMouseSpring);
}

// --- weld ---

b2Joint* WeldJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2WeldJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
    def.referenceAngle = other->GetAngle() - own->GetAngle();
    auto* joint = static_cast<b2WeldJoint*>(own->GetWorld()->CreateJoint(&def));
    CopyWeldSpring(joint, this);
    return joint;
}

void WeldJoint2D_SetDampingRatio(WeldJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &WeldJointComponent2D::dampingRatio, value, 0.0f, 1.0f, &CopyWeldSpring);
}

void WeldJoint2D_SetFrequency(WeldJointComponent2D* component, float value) {
    JointSetter_Mirror(component, &WeldJointComponent2D::frequency, value, 0.0f, kPhysicsValueMax,
                       &CopyWeldSpring);
}

// --- wheel ---

b2Joint* WheelJointComponent2D::CreateLibraryJoint(b2Body* own, b2Body* other) {
    b2WheelJointDef def;
    SetLibraryBodies(&def, this, own, other);
    Anchors(this, own, other, &def.localAnchorA, &def.localAnchorB);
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
    JointSetter_Rebuild(component, &WheelJointComponent2D::record, *record, false);
}

void WheelJoint2D_SetFlagEngine(WheelJointComponent2D* component, bool value) {
    JointSetter_Plain(component, &WheelJointComponent2D::motorFlag, JointFlag(value));
    if (component->joint != nullptr) static_cast<b2WheelJoint*>(component->joint)->EnableMotor(value);
}

void WheelJoint2D_SetPairEngine(WheelJointComponent2D* component, const b2Vec2* pair) {
    JointSetter_Plain(component, &WheelJointComponent2D::motorPair, *pair);
    if (component->joint == nullptr) return;
    auto* joint = static_cast<b2WheelJoint*>(component->joint);
    joint->SetMotorSpeed(Valid(pair->x) * kAngleUnitToRadians);
    joint->SetMaxMotorTorque(Valid(pair->y));
}

ORRERY_ENGINE_CLASS(SpringDistanceJointComponent2D, TwoAnchorJointComponent2D_Class(), 3102, kClassPlain)
ORRERY_ENGINE_CLASS(RebuildFlagJointComponent2D, TwoAnchorJointComponent2D_Class(), 3103, kClassPlain)
ORRERY_ENGINE_CLASS(FrictionJointComponent2D, TwoAnchorJointComponent2D_Class(), 3104, kClassPlain)
ORRERY_ENGINE_CLASS(RevoluteJointComponent2D, TwoAnchorJointComponent2D_Class(), 3105, kClassPlain)
ORRERY_ENGINE_CLASS(MotorJointComponent2D, JointComponent2D_Class(), 3106, kClassPlain)
ORRERY_ENGINE_CLASS(PrismaticJointComponent2D, TwoAnchorJointComponent2D_Class(), 3107, kClassPlain)
ORRERY_ENGINE_CLASS(MouseJointComponent2D, JointComponent2D_Class(), 3108, kClassPlain)
ORRERY_ENGINE_CLASS(WeldJointComponent2D, TwoAnchorJointComponent2D_Class(), 3109, kClassPlain)
ORRERY_ENGINE_CLASS(WheelJointComponent2D, TwoAnchorJointComponent2D_Class(), 3110, kClassPlain)

std::span<const EngineClass> JointComponents2D_Classes() {
    static const EngineClass kClasses[] = {
        {JointComponent2D_Class(), nullptr},
        {TwoAnchorJointComponent2D_Class(), nullptr},
        {SpringDistanceJointComponent2D_Class(), nullptr},
        {RebuildFlagJointComponent2D_Class(), nullptr},
        {FrictionJointComponent2D_Class(), nullptr},
        {RevoluteJointComponent2D_Class(), nullptr},
        {MotorJointComponent2D_Class(), nullptr},
        {PrismaticJointComponent2D_Class(), nullptr},
        {MouseJointComponent2D_Class(), nullptr},
        {WeldJointComponent2D_Class(), nullptr},
        {WheelJointComponent2D_Class(), nullptr},
    };
    return kClasses;
}

}  // namespace orrery
