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

namespace {

bool MinimumLengthApart(Vector2f a, Vector2f b) { return LongerThanSlop(a, b); }

}  // namespace

bool Circle2D_IsValid(const Circle2D* c) { return Vector2f_IsValid(c->center) && RadiusIsValid(c->radius); }

bool Capsule2D_IsValid(const Capsule2D* c) {
    return Vector2f_IsValid(c->a) && Vector2f_IsValid(c->b) && RadiusIsValid(c->radius) &&
           MinimumLengthApart(c->a, c->b);
}

bool ChainSegment2D_IsValid(const ChainSegment2D* c) {
    return Vector2f_IsValid(c->ghost1) && Vector2f_IsValid(c->ghost2) && Vector2f_IsValid(c->segment.point1) &&
           Vector2f_IsValid(c->segment.point2) && MinimumLengthApart(c->segment.point1, c->segment.point2);
}

bool PointChain2D_IsValid(const PointChain2D* chain) {
    if (chain->points == nullptr || chain->count < 4) return false;
    for (int32_t i = 0; i < chain->count; ++i)
        if (!Vector2f_IsValid(chain->points[i])) return false;
    return true;
}

bool Rotation2D_IsValid(Rotation2D q) { return PhysicsIds_RotationIsValid(q.cosine, q.sine); }

bool Transform2D_IsValid(const Transform2D* t) { return Vector2f_IsValid(t->position) && Rotation2D_IsValid(t->rotation); }

bool Bounds2D_IsValid(const Bounds2D* b) {
    return b->upper.x - b->lower.x >= 0.0f && b->upper.y - b->lower.y >= 0.0f && Vector2f_IsValid(b->lower) &&
           Vector2f_IsValid(b->upper);
}

bool RotationWithValue_IsValid(const RotationWithValue2D* v) {
    return Rotation2D_IsValid(v->rotation) && std::isfinite(v->value);
}

bool ContactHandle_IsValid(const ContactHandle2D* h) {
    if (h->world >= kPhysicsMaxWorlds || h->index == 0 || h->generation > 0xFFFF) return false;
    return PhysicsIds_ContactIsValid(PhysicsId_Make(h->index - 1, h->world, static_cast<uint16_t>(h->generation)));
}

void Polygon2D_Validate(const Polygon2D* in, Polygon2D* out) {
    Polygon2D result{};
    b2PolygonShape polygon;
    // A count outside 3..8 would read past the eight vertices.
    bool valid = in->count >= 3 && in->count <= kPolygon2DMaxVertices && RadiusIsValid(in->radius) &&
                 Vector2f_IsValid(in->centroid);
    for (int32_t i = 0; valid && i < in->count; ++i)
        valid = Vector2f_IsValid(in->vertices[i]) && Vector2f_IsValid(in->normals[i]);
    if (valid) valid = Polygon2D_ToShape(*in, &polygon);
    if (valid) {
        for (int32_t i = 0; i < polygon.m_count; ++i) {
            result.vertices[i] = {polygon.m_vertices[i].x, polygon.m_vertices[i].y};
            result.normals[i] = {polygon.m_normals[i].x, polygon.m_normals[i].y};
        }
        result.centroid = {polygon.m_centroid.x, polygon.m_centroid.y};
        result.radius = in->radius;
        result.count = polygon.m_count;
    }
    *out = result;
}

Capsule2D* CapsuleGeometry_EnsureMinLength(const Capsule2D* in, Capsule2D* result) {
    const float slop = PhysicsIds_LinearSlop();
    const float dx = in->b.x - in->a.x, dy = in->b.y - in->a.y;
    const float squared = dx * dx + dy * dy;
    if (squared > slop * slop) {
        *result = *in;
        return result;
    }
    // Half the slop and a little more each side of the midpoint: long enough
    // for the library, where the script put it.
    const float h = slop * 0.5f + 1.0e-4f;
    Vector2f n{0.0f, 1.0f};
    if (squared > 1.0e-12f) {
        const float length = std::sqrt(squared);
        n = {dx / length, dy / length};
    }
    const Vector2f mid{0.5f * (in->a.x + in->b.x), 0.5f * (in->a.y + in->b.y)};
    const float radius = in->radius;
    *result = {{mid.x - h * n.x, mid.y - h * n.y}, {mid.x + h * n.x, mid.y + h * n.y}, radius};
    return result;
}

Vector2f Transform2D_Apply(const Transform2D& t, Vector2f p) {
    const float c = t.rotation.cosine, s = t.rotation.sine;
    return {c * p.x - s * p.y + t.position.x, s * p.x + c * p.y + t.position.y};
}

Vector2f Transform2D_ApplyInverse(const Transform2D& t, Vector2f p) {
    const float c = t.rotation.cosine, s = t.rotation.sine;
    const float x = p.x - t.position.x, y = p.y - t.position.y;
    return {c * x + s * y, -s * x + c * y};
}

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
