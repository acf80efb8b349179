#pragma once

#include "math/culling.h"
#include "math/vector_types.h"

namespace orrery {

// Two-sided Moller-Trumbore test with inclusive bounds; no hit data.
bool Ray_IntersectsTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Slab test on a centre/extent box; entry is negative when the origin is
// inside. Outputs are written only on a hit.
bool Ray_IntersectAABB(const Ray& ray, const AABB& box, float* outEntry, float* outExit);

// Segment a-b against a plane, t in [0, 1] inclusive.
bool Segment_IntersectPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint);

// 2D segment p0-p1 against the unbounded line through q0 and q1.
bool Segment2D_IntersectLine(const Vector2f& p0, const Vector2f& p1, const Vector2f& q0, const Vector2f& q1,
                             Vector2f* outPoint);

// Inclusive: a point on the circle is inside.
bool Circle_ContainsPoint(const Vector2f& center, const Vector2f& point, float radius);

}  // namespace orrery
