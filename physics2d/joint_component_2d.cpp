/*
 * Ties a joint component to its Box2D joint: builds it, takes it down, breaks it under load and
 * reads its values back. BuildJoint needs both bodies in the space's library world; until then an
 * active component sits on the manager's waiting list, which JointComponent2D_BuildWaiting works
 * through. A built joint can also be on its space's break list, which
 * JointComponent2D_BreakOverloaded checks against the two base values. Both lists hold plain
 * pointers, so a component must leave them before it dies. The scalar readers answer 0 without a
 * joint of the right kind.
 */
#include "physics2d/joint_component_2d.h"

#include <vector>

#include <box2d/box2d.h>

#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

// The component's joint as the kind's library joint, or null. Box2D's body
// accessors are not const, so neither is the answer.
template <class LibraryJoint>
LibraryJoint* JointOfType(const JointComponent2D* component, b2JointType type) {
    if (component->joint == nullptr || component->joint->GetType() != type) return nullptr;
    return static_cast<LibraryJoint*>(component->joint);
}

// kMinTimeStep > step answers the default; a NaN step fails that test and runs.
bool StepTooSmall(float step) { return kMinTimeStep > step; }

// A local point carried to world by the body's transform, in the library's order.
b2Vec2 WorldPoint(const b2Body* body, const b2Vec2& local) {
    const b2Transform& t = body->GetTransform();
    return {t.q.c * local.x - t.q.s * local.y + t.p.x, t.q.s * local.x + t.q.c * local.y + t.p.y};
}

// How far B's anchor lies from A's along the axis, which is given in A's frame and so is turned by
// A's rotation but not moved. With A turned 90 degrees, a local axis (1, 0) becomes (0, 1);
// anchors at (1, 0) and (3, 4) in the world differ by (2, 4), so the answer is 4.
float Translation(b2Joint* joint, const b2Vec2& anchorA, const b2Vec2& anchorB, const b2Vec2& axisA) {
    const b2Body* bodyA = joint->GetBodyA();
    const b2Body* bodyB = joint->GetBodyB();
    const b2Vec2 pA = WorldPoint(bodyA, anchorA);
    const b2Vec2 pB = WorldPoint(bodyB, anchorB);
    const b2Vec2 d{pB.x - pA.x, pB.y - pA.y};
    const b2Rot& q = bodyA->GetTransform().q;
    const b2Vec2 axis{q.c * axisA.x - q.s * axisA.y, q.s * axisA.x + q.c * axisA.y};
    return d.x * axis.x + d.y * axis.y;
}

// Answers 1 at the lower limit, 2 at the upper, 3 when the limits practically coincide, otherwise
// 0. The test for 3 comes first because a value on two equal limits would otherwise read as 1.
// With a slop of 0.005, limits of 1 and 1.008 are less than 0.01 apart and give 3 whatever the
// value. Value, limits and slop must share one unit.
int32_t LimitState(bool enabled, float value, float lower, float upper, float slop) {
    if (!enabled) return 0;
    if (b2Abs(upper - lower) < 2.0f * slop) return 3;
    if (value <= lower) return 1;
    if (value >= upper) return 2;
    return 0;
}

}  // namespace

ORRERY_HOOK_SLOT(JointBaseValueHooks, JointComponent2D_ApplyBaseValues, JointBaseValues,
                 ORRERY_HOOK_FIELD(JointBaseValueHooks, apply))

namespace {

// Goes by breakSpace, not space, because that names the space whose list holds the component even
// after space has changed. The list is packed in place and keeps its order.
void Unwatch(JointComponent2D* component) {
    if (component->breakSpace == nullptr) return;
    LabeledArray<JointComponent2D*>& list = component->breakSpace->breakableJoints;
    component->breakSpace = nullptr;
    uint64_t kept = 0;
    for (uint64_t i = 0; i < list.count; ++i)
        if (list.data[i] != component) list.data[kept++] = list.data[i];
    list.count = kept;
}

}  // namespace

// Leaves the list first, so a second call does not list the component twice and a call after a
// value change can take it off. One base value below kJointBaseValueMax is enough to be watched;
// with both at the maximum the joint is not listed and so is not checked for breaking.
void JointComponent2D_WatchBreak(JointComponent2D* component) {
    Unwatch(component);
    if (component->joint == nullptr || component->space == nullptr) return;
    if (component->baseValueA < kJointBaseValueMax || component->baseValueB < kJointBaseValueMax) {
        LabeledArray_PushBack(component->space->breakableJoints, component);
        component->breakSpace = component->space;
    }
}

// Unlike ReleaseJoint this does not call DestroyJoint. It suits a joint that Box2D destroys by
// itself, as it does with the joints of a body being destroyed, where a second destroy would hit
// freed memory.
void JointComponent2D_ForgetLibraryJoint(JointComponent2D* component, bool forgetSpace) {
    Unwatch(component);
    component->joint = nullptr;
    if (forgetSpace) component->space = nullptr;
}

namespace {

void StopWaiting(JointComponent2D* component) {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    if (manager == nullptr) return;
    std::erase(manager->waitingJoints, component);
}

void Wait(JointComponent2D* component) {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    if (manager == nullptr || component->active == 0) return;
    StopWaiting(component);
    manager->waitingJoints.push_back(component);
}

}  // namespace

void JointComponent2D_LostBody(JointComponent2D* component) {
    JointComponent2D_ForgetLibraryJoint(component, false);
    Wait(component);
}

void JointComponent2D_BuildWaiting(PhysicsWorldManager2D* manager) {
    if (manager == nullptr || manager->waitingJoints.empty()) return;
    // A build takes the joint off the list: walk a copy.
    const std::vector<JointComponent2D*> waiting = manager->waitingJoints;
    for (JointComponent2D* component : waiting) {
        // Readiness is asked here so that a joint still lacking a body keeps its place in the
        // list; BuildJoint would move it to the end.
        if (component->joint != nullptr || component->active == 0 || !component->IsReadyForJoint()) continue;
        component->BuildJoint();
    }
}

// Must not run inside the world's step, since Box2D does not allow a joint to be destroyed while
// its world is locked. Force is impulse over step: an impulse of 2 in a step of 0.02 is 100, which
// exceeds a baseValueA of 90. One value exceeded is enough, a value met exactly is not, and a NaN
// counts as not exceeded.
void JointComponent2D_BreakOverloaded(PhysicsWorld2D* world, float dt) {
    if (world == nullptr || world->breakableJoints.count == 0 || !(dt > 0.0f)) return;
    const float inverseStep = 1.0f / dt;
    // A break takes the joint off the list: walk a copy.
    LabeledArray<JointComponent2D*> watched;
    LabeledArray_Init(watched, 1);
    LabeledArray_AssignRange(watched, world->breakableJoints.begin(), world->breakableJoints.end());
    for (JointComponent2D* component : watched) {
        if (component->joint == nullptr) continue;
        const float force = component->joint->GetReactionForce(inverseStep).Length();
        const float torque = b2Abs(component->joint->GetReactionTorque(inverseStep));
        if (!(force > component->baseValueA) && !(torque > component->baseValueB)) continue;
        // Under another mode the joint holds and stays watched. A released one is not put on the
        // waiting list, so JointComponent2D_BuildWaiting does not bring it back.
        if (component->baseMode == kJointBreakRelease) component->ReleaseJoint(false);
    }
    LabeledArray_Free(watched);
}

BodyComponent2D* JointComponent2D_OwnBody(const JointComponent2D* component) {
    if (component->owner == nullptr) return nullptr;
    for (const ComponentEntry& entry : component->owner->components)
        if (auto* body = dynamic_cast<BodyComponent2D*>(entry.component)) return body;
    return nullptr;
}

BodyComponent2D* JointComponent2D_ConnectedBodyComponent(const JointComponent2D* component) {
    if (component->connectedBody == 0) return nullptr;
    return dynamic_cast<BodyComponent2D*>(ResolveInstanceId(&component->connectedBody));
}

// A connected body component without a library body gives null, not the anchor: the joint then
// waits for that body instead of being pinned to the space. The anchor serves when the id leads to
// no body component.
b2Body* JointComponent2D_OtherLibraryBody(const JointComponent2D* component) {
    if (BodyComponent2D* connected = JointComponent2D_ConnectedBodyComponent(component))
        return connected->body;
    return component->space != nullptr ? component->space->anchor : nullptr;
}

bool JointComponent2D::IsReadyForJoint() {
    if (owner == nullptr) return false;
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    PhysicsWorld2D* world =
        manager != nullptr
            ? PhysicsWorldManager2D_FindWorld(manager, PhysicsWorldManager2D_WorldOfEntity(manager, owner))
            : nullptr;
    if (world == nullptr || world->world == nullptr) return false;
    // Stored even when the answer turns out false, because JointComponent2D_OtherLibraryBody just
    // below reads the anchor from it.
    space = world;
    BodyComponent2D* own = JointComponent2D_OwnBody(this);
    b2Body* other = JointComponent2D_OtherLibraryBody(this);
    if (own == nullptr || own->body == nullptr || other == nullptr || other == own->body) return false;
    return own->body->GetWorld() == world->world && other->GetWorld() == world->world;
}

void JointComponent2D::BuildJoint() {
    // Has to come before IsReadyForJoint, which may replace space: the old joint must be destroyed
    // in the world that made it.
    if (joint != nullptr) ReleaseJoint(false);
    if (!IsReadyForJoint()) {
        Wait(this);
        return;
    }
    joint = CreateLibraryJoint(JointComponent2D_OwnBody(this)->body, JointComponent2D_OtherLibraryBody(this));
    // A null here leaves a waiting component on the list, so the next
    // JointComponent2D_BuildWaiting tries it again.
    if (joint == nullptr) return;
    joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    StopWaiting(this);
    JointComponent2D_ApplyBaseValues.Call(&JointBaseValueHooks::apply, this);
}

JointComponent2D::~JointComponent2D() {
    StopWaiting(this);
    JointComponent2D::ReleaseJoint(true);
}

void JointComponent2D::ReleaseJoint(bool forgetSpace) {
    Unwatch(this);
    if (joint != nullptr && space != nullptr && space->world != nullptr) space->world->DestroyJoint(joint);
    joint = nullptr;
    if (forgetSpace) space = nullptr;
}

void JointComponent2D::Activate() { BuildJoint(); }

void JointComponent2D::Deactivate() {
    StopWaiting(this);
    ReleaseJoint(false);
}

// Does nothing without a library joint, so setting a field neither builds a joint that is still
// waiting nor brings back a broken one. A true releaseFlag also clears space, which
// IsReadyForJoint then looks up afresh.
void JointComponent2D_Rebuild(JointComponent2D* component, bool releaseFlag) {
    if (component->joint == nullptr) return;
    component->ReleaseJoint(releaseFlag);
    if (component->owner == nullptr || !GameEntity_IsActiveCached(component->owner)) return;
    if (!component->IsReadyForJoint()) return;
    component->BuildJoint();
}

// No rebuild is needed: Box2D joints have no breaking load, and JointComponent2D_BreakOverloaded
// reads the value from the component. The hook runs last so that it sees the clamped value.
void JointSetter_BaseValue(JointComponent2D* component, float JointComponent2D::*field, float value) {
    component->*field = Physics2D_Clamp(value, 0.0f, kJointBaseValueMax);
    ChangeNotify_Fire(component);
    JointComponent2D_ApplyBaseValues.Call(&JointBaseValueHooks::apply, component);
}

void JointSetter_BaseMode(JointComponent2D* component, int32_t mode) {
    component->baseMode = mode;
    ChangeNotify_Fire(component);
    JointComponent2D_ApplyBaseValues.Call(&JointBaseValueHooks::apply, component);
}

// A kind without this point answers null and the call ends there, with no notification. The point
// is stored before the rebuild, or the new library joint would be made while the old one was still
// in place.
void JointComponent2D_SetPointA(JointComponent2D* component, const b2Vec2* point) {
    b2Vec2* first = component->PointA();
    if (first == nullptr) return;
    *first = *point;
    ChangeNotify_Fire(component);
    JointComponent2D_Rebuild(component, false);
}

void TwoAnchorJoint2D_SetAnchorFlag(TwoAnchorJointComponent2D* component, bool value) {
    JointSetter_Rebuild(component, &TwoAnchorJointComponent2D::anchorFlag, JointFlag(value), false);
}

// The step should be the one the world last ran with, because Box2D keeps that step's impulse: 2
// solved over 0.02 is a force of 100 but reads as 50 with a step of 0.04. The output is set first,
// so an early return still leaves a defined value.
void JointComponent2D_ReactionForceForStep(const JointComponent2D* component, float step, b2Vec2* out) {
    *out = DefaultVector2;
    if (component->joint == nullptr || StepTooSmall(step)) return;
    *out = component->joint->GetReactionForce(1.0f / step);
}

float JointComponent2D_ReactionTorqueForStep(const JointComponent2D* component, float step) {
    if (component->joint == nullptr || StepTooSmall(step)) return 0.0f;
    return component->joint->GetReactionTorque(1.0f / step);
}

void JointComponent2D_ReactionForce(const JointComponent2D* component, b2Vec2* out) {
    JointComponent2D_ReactionForceForStep(component, TimeService_FixedStepSeconds(TimeService_Get()), out);
}

float JointComponent2D_ReactionTorque(const JointComponent2D* component) {
    return JointComponent2D_ReactionTorqueForStep(component, TimeService_FixedStepSeconds(TimeService_Get()));
}

// Box2D answers inverse step × motor impulse for these.
float RevoluteJoint2D_MotorTorque(const JointComponent2D* component, float step) {
    auto* joint = JointOfType<b2RevoluteJoint>(component, e_revoluteJoint);
    if (joint == nullptr || StepTooSmall(step)) return 0.0f;
    return joint->GetMotorTorque(1.0f / step);
}

float WheelJoint2D_MotorTorque(const JointComponent2D* component, float step) {
    auto* joint = JointOfType<b2WheelJoint>(component, e_wheelJoint);
    if (joint == nullptr || StepTooSmall(step)) return 0.0f;
    return joint->GetMotorTorque(1.0f / step);
}

float PrismaticJoint2D_MotorForce(const JointComponent2D* component, float step) {
    auto* joint = JointOfType<b2PrismaticJoint>(component, e_prismaticJoint);
    if (joint == nullptr || StepTooSmall(step)) return 0.0f;
    return joint->GetMotorForce(1.0f / step);
}

float RevoluteJoint2D_Angle(const JointComponent2D* component) {
    auto* joint = JointOfType<b2RevoluteJoint>(component, e_revoluteJoint);
    if (joint == nullptr) return 0.0f;
    const float a = joint->GetBodyA()->GetAngle();
    const float b = joint->GetBodyB()->GetAngle();
    return (b - a - joint->GetReferenceAngle()) * kRadiansToAngleUnit;
}

float RevoluteJoint2D_Speed(const JointComponent2D* component) {
    auto* joint = JointOfType<b2RevoluteJoint>(component, e_revoluteJoint);
    if (joint == nullptr) return 0.0f;
    const float a = joint->GetBodyA()->GetAngularVelocity();
    const float b = joint->GetBodyB()->GetAngularVelocity();
    return (b - a) * kRadiansToAngleUnit;
}

// Box2D's wheel joint has no reference angle, so an angle already present between the bodies when
// the joint was made is part of the answer.
float WheelJoint2D_Angle(const JointComponent2D* component) {
    auto* joint = JointOfType<b2WheelJoint>(component, e_wheelJoint);
    if (joint == nullptr) return 0.0f;
    return (joint->GetBodyB()->GetAngle() - joint->GetBodyA()->GetAngle()) * kRadiansToAngleUnit;
}

float Joint2D_ReferenceAngle(const JointComponent2D* component) {
    if (auto* revolute = JointOfType<b2RevoluteJoint>(component, e_revoluteJoint))
        return revolute->GetReferenceAngle() * kRadiansToAngleUnit;
    if (auto* prismatic = JointOfType<b2PrismaticJoint>(component, e_prismaticJoint))
        return prismatic->GetReferenceAngle() * kRadiansToAngleUnit;
    if (auto* weld = JointOfType<b2WeldJoint>(component, e_weldJoint))
        return weld->GetReferenceAngle() * kRadiansToAngleUnit;
    return 0.0f;
}

int32_t RevoluteJoint2D_LimitState(const JointComponent2D* component) {
    auto* joint = JointOfType<b2RevoluteJoint>(component, e_revoluteJoint);
    if (joint == nullptr) return 0;
    // Stays in radians, as Box2D's limits and b2_angularSlop do; the scaled result of
    // RevoluteJoint2D_Angle would not fit them.
    const float angle =
        joint->GetBodyB()->GetAngle() - joint->GetBodyA()->GetAngle() - joint->GetReferenceAngle();
    return LimitState(joint->IsLimitEnabled(), angle, joint->GetLowerLimit(), joint->GetUpperLimit(),
                      b2_angularSlop);
}

int32_t PrismaticJoint2D_LimitState(const JointComponent2D* component) {
    auto* joint = JointOfType<b2PrismaticJoint>(component, e_prismaticJoint);
    if (joint == nullptr) return 0;
    return LimitState(joint->IsLimitEnabled(), PrismaticJoint2D_Translation(component),
                      joint->GetLowerLimit(), joint->GetUpperLimit(), b2_linearSlop);
}

float PrismaticJoint2D_Translation(const JointComponent2D* component) {
    auto* joint = JointOfType<b2PrismaticJoint>(component, e_prismaticJoint);
    if (joint == nullptr) return 0.0f;
    return Translation(joint, joint->GetLocalAnchorA(), joint->GetLocalAnchorB(), joint->GetLocalAxisA());
}

float WheelJoint2D_Translation(const JointComponent2D* component) {
    auto* joint = JointOfType<b2WheelJoint>(component, e_wheelJoint);
    if (joint == nullptr) return 0.0f;
    return Translation(joint, joint->GetLocalAnchorA(), joint->GetLocalAnchorB(), joint->GetLocalAxisA());
}

float PrismaticJoint2D_Speed(const JointComponent2D* component) {
    auto* joint = JointOfType<b2PrismaticJoint>(component, e_prismaticJoint);
    return joint != nullptr ? joint->GetJointSpeed() * kRadiansToAngleUnit : 0.0f;
}

// Speed along the axis that WheelJoint2D_Translation measures on, positive while that translation
// grows.
float WheelJoint2D_LinearSpeed(const JointComponent2D* component) {
    auto* joint = JointOfType<b2WheelJoint>(component, e_wheelJoint);
    return joint != nullptr ? joint->GetJointLinearSpeed() : 0.0f;
}

ORRERY_ENGINE_CLASS_NO_SETTINGS(JointComponent2D, BaseComponent_Class(), 3100,
                                "abstract: each joint kind stores the joint's fields in its own form")

ORRERY_ENGINE_CLASS_NO_SETTINGS(TwoAnchorJointComponent2D, JointComponent2D_Class(), 3101,
                                "abstract: each two-anchor kind stores the anchors in its own form")

}  // namespace orrery
