// The settings and readings of each joint kind by handle, as one template
// per shape over the library joint's own accessors: a handle whose joint is
// of another kind (or none) reads zero and changes nothing; setters refuse
// values the library would not take and do nothing inside a step.
//
//   float length = PhysicsJointKind_Get<b2DistanceJoint, e_distanceJoint, &b2DistanceJoint::GetLength>(joint);
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <box2d/box2d.h>

#include "core/numeric/numeric_conversions.h"
#include "physics2d/physics_ids.h"

namespace orrery {

// The joint of the handle when it is of the kind, else null.
template <class J, b2JointType Kind>
J* PhysicsJoint_As(uint64_t id) {
    b2Joint* joint = PhysicsIds_Joint(id);
    return joint != nullptr && joint->GetType() == Kind ? static_cast<J*>(joint) : nullptr;
}
template <class J, b2JointType Kind>
J* PhysicsJoint_AsChangeable(uint64_t id) {
    J* joint = PhysicsJoint_As<J, Kind>(id);
    return joint != nullptr && !joint->GetBodyA()->GetWorld()->IsLocked() ? joint : nullptr;
}

// What a setter accepts.
enum class JointValueRule { Finite, NonNegative, UnitInterval };
inline bool JointValue_Accepts(JointValueRule rule, float v) {
    switch (rule) {
        case JointValueRule::Finite: return std::isfinite(v);
        case JointValueRule::NonNegative: return std::isfinite(v) && v >= 0.0f;
        case JointValueRule::UnitInterval: return v >= 0.0f && v <= 1.0f;
    }
    return false;
}

template <class J, b2JointType Kind, auto Getter>
auto PhysicsJointKind_Get(uint64_t id) {
    using R = std::decay_t<decltype((std::declval<J&>().*Getter)())>;
    const J* joint = PhysicsJoint_As<J, Kind>(id);
    return joint != nullptr ? (joint->*Getter)() : R{};
}
// A reading over the last step, given the step's inverse length.
template <class J, b2JointType Kind, float (J::*Getter)(float) const>
float PhysicsJointKind_GetAt(uint64_t id, float inverseStep) {
    const J* joint = PhysicsJoint_As<J, Kind>(id);
    return joint != nullptr && std::isfinite(inverseStep) ? (joint->*Getter)(inverseStep) : 0.0f;
}
template <class J, b2JointType Kind, const b2Vec2& (J::*Getter)() const>
Vector2f PhysicsJointKind_GetVector(uint64_t id) {
    const J* joint = PhysicsJoint_As<J, Kind>(id);
    const b2Vec2 v = joint != nullptr ? (joint->*Getter)() : b2Vec2_zero;
    return {v.x, v.y};
}
// The same into a result area.
template <class J, b2JointType Kind, const b2Vec2& (J::*Getter)() const>
Vector2f* PhysicsJointKind_GetVectorInto(Vector2f* area, uint64_t id) {
    *area = PhysicsJointKind_GetVector<J, Kind, Getter>(id);
    return area;
}
template <class J, b2JointType Kind, auto Setter, JointValueRule Rule>
void PhysicsJointKind_Set(uint64_t id, float value) {
    if (!JointValue_Accepts(Rule, value)) return;
    if (J* joint = PhysicsJoint_AsChangeable<J, Kind>(id)) (joint->*Setter)(value);
}
template <class J, b2JointType Kind, void (J::*Setter)(bool)>
void PhysicsJointKind_SetFlag(uint64_t id, uint8_t on) {
    if (J* joint = PhysicsJoint_AsChangeable<J, Kind>(id)) (joint->*Setter)(on != 0);
}
template <class J, b2JointType Kind, void (J::*Setter)(const b2Vec2&)>
void PhysicsJointKind_SetVector(uint64_t id, const Vector2f* given) {
    const Vector2f value = *given;
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
    if (J* joint = PhysicsJoint_AsChangeable<J, Kind>(id)) (joint->*Setter)(b2Vec2(value.x, value.y));
}
// Limits: finite, the lower not above the upper.
template <class J, b2JointType Kind>
void PhysicsJointKind_SetLimits(uint64_t id, float lower, float upper) {
    if (!std::isfinite(lower) || !std::isfinite(upper) || lower > upper) return;
    if (J* joint = PhysicsJoint_AsChangeable<J, Kind>(id)) joint->SetLimits(lower, upper);
}

// Limits given as one vector (lower, upper).
template <class J, b2JointType Kind>
void PhysicsJointKind_SetLimitRange(uint64_t id, const Vector2f* range) {
    const Vector2f r = *range;
    PhysicsJointKind_SetLimits<J, Kind>(id, r.x, r.y);
}

// Revolute and prismatic joints over their motor and limit: a brake (the
// motor on at speed 0; off: the motor off), a lock where the joint stands
// (both limits at its position and the limit on; off: the limit off), the
// motor's direction, and readings of them. Position is the joint's angle or
// translation; Angular picks the slop a bound is reached within.
template <class J, b2JointType Kind>
void PhysicsJointKind_SetBrake(uint64_t id, uint8_t on) {
    J* joint = PhysicsJoint_AsChangeable<J, Kind>(id);
    if (joint == nullptr) return;
    joint->EnableMotor(on != 0);
    if (on != 0) joint->SetMotorSpeed(0.0f);
}
template <class J, b2JointType Kind>
bool PhysicsJointKind_IsBraking(uint64_t id) {
    const J* joint = PhysicsJoint_As<J, Kind>(id);
    return joint != nullptr && joint->IsMotorEnabled() && joint->GetMotorSpeed() == 0.0f;
}
template <class J, b2JointType Kind, float (J::*Position)() const>
void PhysicsJointKind_SetLocked(uint64_t id, uint8_t on) {
    J* joint = PhysicsJoint_AsChangeable<J, Kind>(id);
    if (joint == nullptr) return;
    if (on != 0) {
        const float at = (joint->*Position)();
        if (!std::isfinite(at)) return;
        joint->SetLimits(at, at);
    }
    joint->EnableLimit(on != 0);
}
template <class J, b2JointType Kind>
bool PhysicsJointKind_IsLocked(uint64_t id) {
    const J* joint = PhysicsJoint_As<J, Kind>(id);
    return joint != nullptr && joint->IsLimitEnabled() && joint->GetLowerLimit() == joint->GetUpperLimit();
}
template <class J, b2JointType Kind>
float PhysicsJointKind_GetLimitRange(uint64_t id) {
    const J* joint = PhysicsJoint_As<J, Kind>(id);
    return joint != nullptr ? joint->GetUpperLimit() - joint->GetLowerLimit() : 0.0f;
}
template <class J, b2JointType Kind, float (J::*Position)() const, bool Angular>
bool PhysicsJointKind_IsAtLimit(uint64_t id) {
    const J* joint = PhysicsJoint_As<J, Kind>(id);
    if (joint == nullptr || !joint->IsLimitEnabled()) return false;
    const float at = (joint->*Position)(), slop = Angular ? b2_angularSlop : PhysicsIds_LinearSlop();
    return at <= joint->GetLowerLimit() + slop || at >= joint->GetUpperLimit() - slop;
}
// On: the motor turns the negative way; off: the positive way.
template <class J, b2JointType Kind>
void PhysicsJointKind_SetMotorReversed(uint64_t id, uint8_t on) {
    if (J* joint = PhysicsJoint_AsChangeable<J, Kind>(id)) {
        const float speed = std::fabs(joint->GetMotorSpeed());
        joint->SetMotorSpeed(on != 0 ? -speed : speed);
    }
}

// Motor joints: how far body B stands from its target pose relative to body
// A (in A's frame, and in angle), offsets set together, from the current
// pose or to zero, both limits together, and the position correction
// switched on (the library's default factor, 0.3, when it was off) or off.
Vector2f PhysicsMotorJoint_GetLinearError(uint64_t joint);
float PhysicsMotorJoint_GetLinearErrorLength(uint64_t joint);
float PhysicsMotorJoint_GetAngularError(uint64_t joint);
// Both errors within the tolerance (finite, not negative).
bool PhysicsMotorJoint_IsAtTarget(uint64_t joint, float tolerance);
void PhysicsMotorJoint_SetOffsets(uint64_t joint, const Vector2f* linear, float angular);
void PhysicsMotorJoint_SetOffsetsToCurrent(uint64_t joint);
void PhysicsMotorJoint_ResetOffsets(uint64_t joint);
void PhysicsMotorJoint_SetMaxForceAndTorque(uint64_t joint, float force, float torque);
bool PhysicsMotorJoint_IsCorrectionEnabled(uint64_t joint);
void PhysicsMotorJoint_SetCorrectionEnabled(uint64_t joint, uint8_t on);

// Distance joints: readings computed from the library joint, zero for a
// handle of another kind.
// The spring's frequency (Hz) and damping ratio over the bodies' reduced
// mass (0 without a spring or without mass); setting one keeps the other
// (finite, not negative).
float PhysicsDistanceJoint_GetSpringHertz(uint64_t joint);
void PhysicsDistanceJoint_SetSpringHertz(uint64_t joint, float hertz);
float PhysicsDistanceJoint_GetSpringDampingRatio(uint64_t joint);
void PhysicsDistanceJoint_SetSpringDampingRatio(uint64_t joint, float ratio);
bool PhysicsDistanceJoint_IsSpringEnabled(uint64_t joint);  // stiffness above zero
// Both bounds at once (finite, not negative, in order).
void PhysicsDistanceJoint_SetLengthRange(uint64_t joint, float minLength, float maxLength);
float PhysicsDistanceJoint_GetLengthRange(uint64_t joint);  // maximum less minimum
// The current length less the rest length, and the current over the rest.
float PhysicsDistanceJoint_GetLengthError(uint64_t joint);
float PhysicsDistanceJoint_GetStretch(uint64_t joint);
// How fast the anchors part (negative: nearing).
float PhysicsDistanceJoint_GetSpeed(uint64_t joint);
// The reaction force along the axis given the step's inverse length
// (positive: pulling the anchors together).
float PhysicsDistanceJoint_GetTension(uint64_t joint, float inverseStep);
// Whether the current length lies at a bound (within the linear slop).
bool PhysicsDistanceJoint_IsAtMinLength(uint64_t joint);
bool PhysicsDistanceJoint_IsAtMaxLength(uint64_t joint);

}  // namespace orrery
