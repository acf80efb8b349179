#include "physics2d/physics_geometry_ops.h"

#include "physics2d/convex_hull_2d.h"
#include "physics2d/physics_ids.h"

namespace orrery {
namespace {

bool RadiusIsValid(float radius) { return std::isfinite(radius) && radius >= 0.0f; }

// Long enough for the library's edge and polygon routines.
bool LongerThanSlop(Vector2f a, Vector2f b) {
    const float slop = PhysicsIds_LinearSlop();
    return b2DistanceSquared(ToB2(a), ToB2(b)) > slop * slop;
}

}  // namespace

bool Circle2D_ToShape(const Circle2D& circle, b2CircleShape* out) {
    if (!Vector2f_IsValid(circle.center) || !RadiusIsValid(circle.radius)) return false;
    out->m_p = ToB2(circle.center);
    out->m_radius = circle.radius;
    return true;
}

bool Capsule2D_ToShape(const Capsule2D& capsule, b2PolygonShape* out) {
    if (!Vector2f_IsValid(capsule.a) || !Vector2f_IsValid(capsule.b) || !RadiusIsValid(capsule.radius) ||
        capsule.radius <= 0.0f || !LongerThanSlop(capsule.a, capsule.b))
        return false;
    const b2Vec2 a = ToB2(capsule.a), b = ToB2(capsule.b);
    b2Vec2 axis = b - a;
    axis.Normalize();
    const b2Vec2 side{-axis.y, axis.x};
    // Each cap through its side points and two points at +-30 degrees of the axis.
    const float r = capsule.radius, along = r * 0.8660254f, across = r * 0.5f;
    const b2Vec2 outline[kPolygon2DMaxVertices] = {
        a + r * side,      a - along * axis + across * side, a - along * axis - across * side, a - r * side,
        b - r * side,      b + along * axis - across * side, b + along * axis + across * side, b + r * side,
    };
    b2Vec2 hull[kConvexHull2DMaxPoints];
    const int32_t n = ConvexHull2D_Compute(outline, kPolygon2DMaxVertices, hull);
    if (n == 0) return false;
    out->Set(hull, n);
    return true;
}

bool Polygon2D_ToShape(const Polygon2D& polygon, b2PolygonShape* out) {
    if (polygon.count < 3 || polygon.count > kPolygon2DMaxVertices) return false;
    b2Vec2 points[kPolygon2DMaxVertices];
    for (int32_t i = 0; i < polygon.count; ++i) {
        if (!Vector2f_IsValid(polygon.vertices[i])) return false;
        points[i] = ToB2(polygon.vertices[i]);
    }
    b2Vec2 hull[kConvexHull2DMaxPoints];
    const int32_t n = ConvexHull2D_Compute(points, polygon.count, hull);
    if (n == 0) return false;
    // The library's polygons keep their own skin radius.
    out->Set(hull, n);
    return true;
}

bool Segment2D_ToShape(const Segment2D& segment, b2EdgeShape* out) {
    if (!Vector2f_IsValid(segment.point1) || !Vector2f_IsValid(segment.point2) ||
        !LongerThanSlop(segment.point1, segment.point2))
        return false;
    out->SetTwoSided(ToB2(segment.point1), ToB2(segment.point2));
    return true;
}

bool ChainSegment2D_ToShape(const ChainSegment2D& segment, b2EdgeShape* out) {
    if (!Vector2f_IsValid(segment.ghost1) || !Vector2f_IsValid(segment.ghost2)) return false;
    if (!Segment2D_ToShape(segment.segment, out)) return false;
    out->SetOneSided(ToB2(segment.ghost1), ToB2(segment.segment.point1), ToB2(segment.segment.point2),
                     ToB2(segment.ghost2));
    return true;
}

}  // namespace orrery
