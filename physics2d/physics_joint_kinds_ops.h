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
Vector2f* PhysicsJointKind_GetVector(Vector2f* area, uint64_t id) {
    const J* joint = PhysicsJoint_As<J, Kind>(id);
    const b2Vec2 v = joint != nullptr ? (joint->*Getter)() : b2Vec2_zero;
    *area = {v.x, v.y};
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
void PhysicsJointKind_SetVector(uint64_t id, Vector2f value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
    if (J* joint = PhysicsJoint_AsChangeable<J, Kind>(id)) (joint->*Setter)(b2Vec2(value.x, value.y));
}
// Limits: finite, the lower not above the upper.
template <class J, b2JointType Kind>
void PhysicsJointKind_SetLimits(uint64_t id, float lower, float upper) {
    if (!std::isfinite(lower) || !std::isfinite(upper) || lower > upper) return;
    if (J* joint = PhysicsJoint_AsChangeable<J, Kind>(id)) joint->SetLimits(lower, upper);
}

}  // namespace orrery
