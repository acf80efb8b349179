/*
 * Converts points and directions between a body's frame and the world, and works out velocities
 * and pushes at a point. The frame conversions share one path: bring the simulation up to date,
 * take the pose from BodyComponent2D_FramePose, then rotate forwards or back. The sync comes first
 * because the pose is read straight after it. A push either goes into the component's record for
 * the step to use or changes the library body's velocities at once.
 */
#include "physics2d/body_frames_2d.h"

#include <cmath>
#include <cstring>

#include <box2d/b2_distance.h>

#include "math/matrix_services.h"
#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/world_query_service_2d.h"

namespace orrery {
namespace {

void Sync() { PhysicsService2D_SyncBeforeQuery(PhysicsWorldManager2D_Get()); }

bool Finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Needs s and c of one angle, since RotateBack undoes this only for a unit pair. A quarter turn
// has s = 1 and c = 0: (1, 0) becomes (0, 1), and RotateBack returns it to (1, 0).
b2Vec2 Rotate(const Pose2D& pose, const b2Vec2& v) {
    return {pose.c * v.x - pose.s * v.y, pose.s * v.x + pose.c * v.y};
}
b2Vec2 RotateBack(const Pose2D& pose, const b2Vec2& v) {
    return {pose.c * v.x + pose.s * v.y, pose.c * v.y - pose.s * v.x};
}

Pose2D BodyPose(const b2Body* body) {
    const b2Transform& t = body->GetTransform();
    return {t.p.x, t.p.y, t.q.s, t.q.c};
}

b2Vec2 PointVelocity(const b2Body* body, const b2Vec2& world) {
    // The arm starts at the centre of mass because Box2D's linear velocity is that of the centre,
    // not of the body origin. With v = 0, w = 2 and an arm of (1, 0) the result is (0, 2).
    const b2Vec2 r = world - body->GetWorldCenter();
    const b2Vec2 v = body->GetLinearVelocity();
    const float w = body->GetAngularVelocity();
    return {v.x - w * r.y, v.y + w * r.x};
}

// Box2D keeps its inverse mass and inertia private; the same values from the
// public mass data (the inertia it reports is about the body origin).
float InverseMass(const b2Body* body) {
    const float mass = body->GetMass();
    return mass > 0.0f ? 1.0f / mass : 0.0f;
}
float InverseInertia(const b2Body* body) {
    if (body->IsFixedRotation()) return 0.0f;
    const b2Vec2 center = body->GetLocalCenter();
    // Parallel axis shift: a reported 1.5 with mass 2 and centre (0.5, 0) gives 1.5 - 2 * 0.25 =
    // 1.
    const float aboutCenter = body->GetInertia() - body->GetMass() * b2Dot(center, center);
    return aboutCenter > 0.0f ? 1.0f / aboutCenter : 0.0f;
}

}  // namespace

Pose2D BodyComponent2D_FramePose(const BodyComponent2D* component) {
    if (component->body != nullptr) return BodyPose(component->body);
    GameEntity* owner = component->owner;
    return Transform_Pose2D(owner != nullptr ? GameEntity_TransformComponent(owner) : nullptr);
}

b2Vec2 BodyComponent2D_WorldToLocalPoint(const BodyComponent2D* component, const b2Vec2* point) {
    Sync();
    const Pose2D pose = BodyComponent2D_FramePose(component);
    // The translation comes off before the rotation is undone; the opposite conversion adds it
    // last. For a body at (3, 4) after a quarter turn, world (3, 5) is local (1, 0).
    return RotateBack(pose, {point->x - pose.px, point->y - pose.py});
}

b2Vec2 BodyComponent2D_LocalToWorldPoint(const BodyComponent2D* component, const b2Vec2* point) {
    Sync();
    const Pose2D pose = BodyComponent2D_FramePose(component);
    const b2Vec2 r = Rotate(pose, *point);
    return {r.x + pose.px, r.y + pose.py};
}

b2Vec2 BodyComponent2D_WorldToLocalVector(const BodyComponent2D* component, const b2Vec2* direction) {
    Sync();
    return RotateBack(BodyComponent2D_FramePose(component), *direction);
}

b2Vec2 BodyComponent2D_LocalToWorldVector(const BodyComponent2D* component, const b2Vec2* direction) {
    Sync();
    return Rotate(BodyComponent2D_FramePose(component), *direction);
}

b2Vec2 BodyComponent2D_GetVelocityAtPoint(const BodyComponent2D* component, const b2Vec2* worldPoint) {
    Sync();
    if (component->body == nullptr || component->IsStaticMode()) return DefaultVector2;
    return PointVelocity(component->body, *worldPoint);
}

b2Vec2 BodyComponent2D_GetLocalPointVelocity(const BodyComponent2D* component, const b2Vec2* localPoint) {
    Sync();
    if (component->body == nullptr || component->IsStaticMode()) return DefaultVector2;
    const Pose2D pose = BodyPose(component->body);
    const b2Vec2 r = Rotate(pose, *localPoint);
    // The local point counts from the body origin, while PointVelocity measures its arm from the
    // centre of mass, so it is made a world point first.
    return PointVelocity(component->body, {r.x + pose.px, r.y + pose.py});
}

void BodyComponent2D_ApplyForceAtPoint(BodyComponent2D* component, const b2Vec2* value, const b2Vec2* point,
                                       int32_t kind) {
    b2Body* body = component->body;
    // Mode and library type are both tested because they can differ, as when a kinematic override
    // is set on a dynamic-mode component.
    if (body == nullptr || component->mode != BodyMode2D::Dynamic || body->GetType() != b2_dynamicBody) return;
    if (!Finite(*value) || !Finite(*point)) return;
    const b2Vec2 r = *point - body->GetWorldCenter();
    const float moment = r.x * value->y - r.y * value->x;
    // A finite push can still overflow what it adds to: refused whole then.
    if (kind == 0) {
        // Both sums are formed in locals and checked before anything is written, so a refused push
        // neither wakes the body nor leaves a force without its torque.
        const b2Vec2 force = component->record.force + *value;
        const float torque = component->record.torque + moment;
        if (!Finite(force) || !std::isfinite(torque)) return;
        if (!body->IsAwake()) body->SetAwake(true);
        component->record.force = force;
        component->record.torque = torque;
        return;
    }
    const b2Vec2 velocity = body->GetLinearVelocity() + InverseMass(body) * *value;
    const float angular = body->GetAngularVelocity() + InverseInertia(body) * moment;
    if (!Finite(velocity) || !std::isfinite(angular)) return;
    if (!body->IsAwake()) body->SetAwake(true);
    body->SetLinearVelocity(velocity);
    body->SetAngularVelocity(angular);
}

void BodyComponent2D_GetPoseMatrix(const BodyComponent2D* component, float out[16]) {
    if (component->body == nullptr) {
        std::memcpy(out, DefaultPoseMatrix2D, sizeof(DefaultPoseMatrix2D));
        return;
    }
    const float half = component->body->GetAngle() * 0.5f;
    const float quaternion[4] = {0.0f, 0.0f, std::sin(half), std::cos(half)};
    Quaternion_ToMatrix(quaternion, out);
    const b2Vec2 p = component->body->GetPosition();
    out[12] = p.x;
    out[13] = p.y;
    out[14] = 0.0f;
}

b2Vec2 Query2D_ClosestPointOnBody(const b2Vec2* point, const BodyComponent2D* component) {
    Sync();
    const b2Vec2 q = *point;
    if (component == nullptr || !Finite(q) || component->body == nullptr) return q;
    const b2Body* body = component->body;
    if (body->GetFixtureList() == nullptr) return q;
    return ClosestPoint_OfShapes(q, body->GetTransform(), [body](auto visit) {
        // Box2D puts a new fixture at the head of this list, so the walk meets the latest one
        // first. It ends as soon as visit returns false.
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            if (!visit(f->GetShape())) return;
    });
}

}  // namespace orrery
