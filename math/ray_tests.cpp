/*
 * Intersects rays with triangles and centre/extent boxes, and segments with planes and 2D lines,
 * and tests points against circles. The functions share no state: each intersection solves for
 * parameters along the ray or segment and leaves at the first bound that fails. Outputs are
 * written after the last rejection, so a miss leaves the caller's values alone. Box distances
 * count in lengths of the ray's direction, which need not be a unit vector.
 */
#include "math/ray_tests.h"

#include <cmath>
#include <limits>

#include "math/geometry_constants.h"

namespace orrery {
namespace {

constexpr float kOne = 1.0f;
// Lower bound of u, v and t in the triangle test.
constexpr float kTriangleLow = 0.0f;
// Start of the slab interval; the end is rayDistanceLimit.
constexpr float kSlabStart = std::numeric_limits<float>::lowest();
// Parameter bounds of the 2D segment.
constexpr float kSegmentLow = 0.0f;
constexpr float kSegmentHigh = 1.0f;

inline Vector3f Sub(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Cross(const Vector3f& a, const Vector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float At(const Vector3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// max/min that keep the running value when the new one is NaN.
inline float KeepMax(float candidate, float running) { return candidate > running ? candidate : running; }
inline float KeepMin(float candidate, float running) { return candidate < running ? candidate : running; }

}  // namespace

bool Ray_IntersectsTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c) {
    const Vector3f e1 = Sub(b, a);
    const Vector3f e2 = Sub(c, a);
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    // det is 0 for a ray parallel to the triangle or for a triangle without area, so this has to
    // come before the division. Its sign tells which side is hit; fabs drops it, so both sides
    // count.
    if (epsilonSmall > std::fabs(det)) return false;
    const float inv = kOne / det;
    const Vector3f s = Sub(ray.origin, a);
    // For the triangle (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, 1) along -z, det is
    // 1, u and v are 0.25 and t is 1.
    const float u = Dot(s, p) * inv;
    if (kTriangleLow > u || u > kOne) return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.direction, q) * inv;
    if (kTriangleLow > v || u + v > kOne) return false;
    const float t = Dot(e2, q) * inv;
    return kTriangleLow <= t;
}

bool Ray_IntersectAABB(const Ray& ray, const AABB& box, float* outEntry, float* outExit) {
    const Vector3f dc = Sub(box.center, ray.origin);
    float tmin = kSlabStart;
    float tmax = rayDistanceLimit;
    for (int i = 0; i < 3; ++i) {
        // A zero component gives an infinite inverse. With the origin inside that slab the two
        // distances are infinities of opposite sign and the interval stays; outside they share a
        // sign and the interval becomes empty.
        const float inv = kOne / At(ray.direction, i);
        const float tA = (At(dc, i) - At(box.extent, i)) * inv;
        const float tB = (At(dc, i) + At(box.extent, i)) * inv;
        if (tA > tB) {
            tmin = KeepMax(tB, tmin);
            tmax = KeepMin(tA, tmax);
        } else {
            tmin = KeepMax(tA, tmin);
            tmax = KeepMin(tB, tmax);
        }
        if (tmin > tmax || 0.0f > tmax) return false;
    }
    *outEntry = tmin;
    *outExit = tmax;
    return true;
}

bool Segment_IntersectPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint) {
    const Vector3f dir = Sub(b, a);
    const Vector3f n{plane.a, plane.b, plane.c};
    const float den = Dot(n, dir);
    if (epsilonSmall >= std::fabs(den)) return false;
    // Plane points satisfy dot(n, p) + d = 0. For y = 1 and a segment from y = -1 to y = 3, den is
    // 4 and t is (1 + 1) / 4 = 0.5.
    const float t = (-Dot(n, a) - plane.d) / den;
    if (0.0f > t || t > kOne) return false;
    *outPoint = {a.x + dir.x * t, a.y + dir.y * t, a.z + dir.z * t};
    return true;
}

bool Segment2D_IntersectLine(const Vector2f& p0, const Vector2f& p1, const Vector2f& q0, const Vector2f& q1,
                             Vector2f* outPoint) {
    const Vector2f d1{p1.x - p0.x, p1.y - p0.y};
    const Vector2f d2{q1.x - q0.x, q1.y - q0.y};
    const float den = d2.y * d1.x - d2.x * d1.y;
    if (epsilonSmall >= std::fabs(den)) return false;
    // The position along q0-q1 is never computed, which is what leaves that line unbounded.
    const float t = ((q0.x - p0.x) * d2.y - (q0.y - p0.y) * d2.x) / den;
    if (t < kSegmentLow || kSegmentHigh < t) return false;
    *outPoint = {p0.x + d1.x * t, p0.y + d1.y * t};
    return true;
}

bool Circle_ContainsPoint(const Vector2f& center, const Vector2f& point, float radius) {
    const float dx = point.x - center.x;
    const float dy = point.y - center.y;
    // Comparing squares saves the root but loses the radius's sign, so -5 acts like 5.
    return radius * radius >= dx * dx + dy * dy;
}

}  // namespace orrery
