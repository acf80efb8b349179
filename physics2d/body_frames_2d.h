// Arithmetic on a 2D body's pose: points and directions between the body's
// frame and the world, the velocity of a point fixed to the body, a force or
// an impulse at a point, the pose as a 4x4 matrix, and the point of the
// body's shapes closest to a given point.
//
//   b2Vec2 local = BodyComponent2D_WorldToLocalPoint(body, &worldPoint);
//   BodyComponent2D_ApplyForceAtPoint(body, &force, &point, 0);  // 0 force, else impulse
//
// Frame conversions read the library body's pose, or the owner transform's
// when the component has no body; every query first brings the simulation up
// to date. Main thread, between simulation steps.
#pragma once

#include <cstdint>

#include <box2d/box2d.h>

#include "physics2d/body_component_2d.h"

namespace orrery {

// Larger than any distance a query can return.
inline constexpr float kLargeDistance2D = 3.402823466e38f;
// The pose matrix of a component without a body.
inline constexpr float DefaultPoseMatrix2D[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The pose the frame conversions use: the body's, else the owner transform's.
Pose2D BodyComponent2D_FramePose(const BodyComponent2D* component);

b2Vec2 BodyComponent2D_WorldToLocalPoint(const BodyComponent2D* component, const b2Vec2* point);
b2Vec2 BodyComponent2D_LocalToWorldPoint(const BodyComponent2D* component, const b2Vec2* point);
b2Vec2 BodyComponent2D_WorldToLocalVector(const BodyComponent2D* component, const b2Vec2* direction);
b2Vec2 BodyComponent2D_LocalToWorldVector(const BodyComponent2D* component, const b2Vec2* direction);

// v + w x (point - world centre of mass); DefaultVector2 without a body or in
// static mode.
b2Vec2 BodyComponent2D_GetVelocityAtPoint(const BodyComponent2D* component, const b2Vec2* worldPoint);
b2Vec2 BodyComponent2D_GetLocalPointVelocity(const BodyComponent2D* component, const b2Vec2* localPoint);

// Kind 0 adds the force to the accumulated force and its moment about the
// centre of mass to the torque; any other kind changes the velocities at once
// as an impulse would. Only for a dynamic-mode component on a library body of
// the dynamic type; a sleeping body is woken first. Non-finite values are
// ignored.
void BodyComponent2D_ApplyForceAtPoint(BodyComponent2D* component, const b2Vec2* value, const b2Vec2* point,
                                       int32_t kind);

// Rotation by the sweep angle and translation (px, py, 0), column-major;
// DefaultPoseMatrix2D without a body.
void BodyComponent2D_GetPoseMatrix(const BodyComponent2D* component, float out[16]);

// The point of the body's shapes closest to the point: the point itself when
// it touches or lies inside a shape, and for a null component, a non-finite
// point, no body or a body without fixtures. Ties keep the earlier shape.
b2Vec2 Query2D_ClosestPointOnBody(const b2Vec2* point, const BodyComponent2D* component);

}  // namespace orrery
