/*
 * Checks, builds and queries small 2D geometry records, leaning on Box2D for hulls, distances,
 * casts and contact manifolds. A builder or query clears the caller's area or fills it with a
 * neutral answer when it refuses a value, and returns that same area. Polygons are rebuilt from
 * the hull of their points, so normals and centroid are derived afresh. Distance, bounds and cast
 * queries reduce a geometry to a Proxy of points and a radius, while the manifold functions turn
 * it into a Box2D shape. The rotation and transform arithmetic at the end mostly works on its
 * inputs unchecked. Nothing here keeps state between calls.
 */
#include "physics2d/physics_geometry_ops.h"

#include <box2d/b2_distance.h>

#include <utility>

#include "physics2d/convex_hull_2d.h"
#include "physics2d/physics_ids.h"

namespace orrery {
namespace {

// Zero passes, which lets a point or a bare segment count as a shape; NaN and infinity fail the
// finite test. Margins are held to the same rule.
bool RadiusIsValid(float radius) { return std::isfinite(radius) && radius >= 0.0f; }

// Long enough for the library's edge and polygon routines.
bool LongerThanSlop(Vector2f a, Vector2f b) {
    // Squared lengths are compared to spare a square root. The comparison is strict, so coincident
    // points fail whatever the slop is.
    const float slop = PhysicsIds_LinearSlop();
    return b2DistanceSquared(ToB2(a), ToB2(b)) > slop * slop;
}

}  // namespace

namespace {

bool MinimumLengthApart(Vector2f a, Vector2f b) { return LongerThanSlop(a, b); }

}  // namespace

bool Circle2D_IsValid(const Circle2D* c) { return Vector2f_IsValid(c->center) && RadiusIsValid(c->radius); }

// A radius of 0 passes here, while Capsule2D_ToShape also demands a positive one, so a capsule
// valid by this test can still be refused for collision.
bool Capsule2D_IsValid(const Capsule2D* c) {
    return Vector2f_IsValid(c->a) && Vector2f_IsValid(c->b) && RadiusIsValid(c->radius) &&
           MinimumLengthApart(c->a, c->b);
}

// The ghost points need only be valid values; the length rule applies to the segment between them.
bool ChainSegment2D_IsValid(const ChainSegment2D* c) {
    return Vector2f_IsValid(c->ghost1) && Vector2f_IsValid(c->ghost2) && Vector2f_IsValid(c->segment.point1) &&
           Vector2f_IsValid(c->segment.point2) && MinimumLengthApart(c->segment.point1, c->segment.point2);
}

// Stricter than EachSegment, which works from two points up, so a chain refused here may still
// answer bounds, nearest point and cast queries.
bool PointChain2D_IsValid(const PointChain2D* chain) {
    if (chain->points == nullptr || chain->count < 4) return false;
    for (int32_t i = 0; i < chain->count; ++i)
        if (!Vector2f_IsValid(chain->points[i])) return false;
    return true;
}

bool Rotation2D_IsValid(Rotation2D q) { return PhysicsIds_RotationIsValid(q.cosine, q.sine); }

bool Transform2D_IsValid(const Transform2D* t) { return Vector2f_IsValid(t->position) && Rotation2D_IsValid(t->rotation); }

// Zero width or height passes. A NaN corner makes the difference NaN, which fails the comparison.
bool Bounds2D_IsValid(const Bounds2D* b) {
    return b->upper.x - b->lower.x >= 0.0f && b->upper.y - b->lower.y >= 0.0f && Vector2f_IsValid(b->lower) &&
           Vector2f_IsValid(b->upper);
}

bool RotationWithValue_IsValid(const RotationWithValue2D* v) {
    return Rotation2D_IsValid(v->rotation) && std::isfinite(v->value);
}

// The handle's index is one-based, with 0 naming no contact. The generation must fit 16 bits
// before it is narrowed: 0x10001 would otherwise become 1 and could match a different contact.
bool ContactHandle_IsValid(const ContactHandle2D* h) {
    if (h->world >= kPhysicsMaxWorlds || h->index == 0 || h->generation > 0xFFFF) return false;
    return PhysicsIds_ContactIsValid(PhysicsId_Make(h->index - 1, h->world, static_cast<uint16_t>(h->generation)));
}

namespace {

// The library's polygon of the points' hull with the radius: vertices from
// the rightmost one counter-clockwise, outward normals, area centroid; the
// zero polygon when the points make no hull or the radius is refused.
Polygon2D MakePolygon(const b2Vec2* points, int32_t count, float radius) {
    Polygon2D result{};
    b2Vec2 hull[kConvexHull2DMaxPoints];
    // A refused radius is folded into the case of no hull, so one test covers both. The hull may
    // drop points, so later steps take their count from the polygon and not from the argument.
    const int32_t n = RadiusIsValid(radius) ? ConvexHull2D_Compute(points, count, hull) : 0;
    if (n == 0) return result;
    b2PolygonShape polygon;
    polygon.Set(hull, n);
    for (int32_t i = 0; i < polygon.m_count; ++i) {
        result.vertices[i] = {polygon.m_vertices[i].x, polygon.m_vertices[i].y};
        result.normals[i] = {polygon.m_normals[i].x, polygon.m_normals[i].y};
    }
    result.centroid = {polygon.m_centroid.x, polygon.m_centroid.y};
    // The record carries the caller's radius; the library shape's own m_radius is not copied.
    result.radius = radius;
    result.count = polygon.m_count;
    return result;
}

// The polygon's vertices through map(point), as a new polygon.
template <class Map>
Polygon2D* MapPolygon(Polygon2D* area, const Polygon2D& in, Map&& map) {
    *area = {};
    // The count is tested before it indexes the local array. The map handles vertices alone:
    // MakePolygon derives normals and centroid from the moved points, so they can't disagree with
    // them.
    if (in.count < 3 || in.count > kPolygon2DMaxVertices) return area;
    b2Vec2 points[kPolygon2DMaxVertices];
    for (int32_t i = 0; i < in.count; ++i) points[i] = ToB2(map(in.vertices[i]));
    *area = MakePolygon(points, in.count, in.radius);
    return area;
}

}  // namespace

// What is read from in is used before out is written, so both may name the same record. Vertices
// can come back fewer or in another order, because the polygon is rebuilt from their hull instead
// of being copied.
void Polygon2D_Validate(const Polygon2D* in, Polygon2D* out) {
    // A count outside 3..8 would read past the eight vertices.
    bool valid = in->count >= 3 && in->count <= kPolygon2DMaxVertices && RadiusIsValid(in->radius) &&
                 Vector2f_IsValid(in->centroid);
    b2Vec2 points[kPolygon2DMaxVertices];
    // Having valid in the loop condition keeps a bad count from indexing the arrays and stops at
    // the first refused vertex or normal.
    for (int32_t i = 0; valid && i < in->count; ++i) {
        valid = Vector2f_IsValid(in->vertices[i]) && Vector2f_IsValid(in->normals[i]);
        points[i] = ToB2(in->vertices[i]);
    }
    *out = valid ? MakePolygon(points, in->count, in->radius) : Polygon2D{};
}

// The transform is read only when applyTransform is nonzero, so it may be null otherwise. Half
// extents (2, 1) give a box 4 wide and 2 high, centred on the origin before the transform places
// it.
Polygon2D* Polygon2D_MakeBox(Polygon2D* area, Vector2f halfExtents, float radius, const Transform2D* transform,
                             uint8_t applyTransform) {
    *area = {};
    const bool moved = applyTransform != 0;
    if (!Vector2f_IsValid(halfExtents) || (moved && !Transform2D_IsValid(transform))) return area;
    const float hx = halfExtents.x, hy = halfExtents.y;
    const Vector2f corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i) points[i] = ToB2(moved ? Transform2D_Apply(*transform, corners[i]) : corners[i]);
    *area = MakePolygon(points, 4, radius);
    return area;
}

// The circle's radius is the distance from centre to corner, and the polygon's own radius is 0.
// With 4 sides, angle 0 and a unit circle at the origin, the corners are (1, 0), (0, 1), (-1, 0)
// and (0, -1).
Polygon2D* Polygon2D_MakeRegular(Polygon2D* area, const Circle2D* circle, float angle, const int32_t* sides) {
    *area = {};
    const int32_t n = *sides;
    if (!Circle2D_IsValid(circle) || !std::isfinite(angle) || n < 3 || n > kPolygon2DMaxVertices) return area;
    b2Vec2 points[kPolygon2DMaxVertices];
    for (int32_t i = 0; i < n; ++i) {
        const float a = angle + 2.0f * b2_pi * static_cast<float>(i) / static_cast<float>(n);
        points[i] = ToB2(circle->center) + circle->radius * b2Vec2(std::cos(a), std::sin(a));
    }
    *area = MakePolygon(points, n, 0.0f);
    return area;
}

// The value beside the rotation is the half extent along the box's own x axis: value 3 with
// halfHeight 1 gives a 6 by 2 box, turned by the rotation and then moved to the centre.
Polygon2D* Polygon2D_MakeOrientedBox(Polygon2D* area, const RotationWithValue2D* axis, float halfHeight,
                                     const Vector2f* center) {
    *area = {};
    if (!RotationWithValue_IsValid(axis) || !std::isfinite(halfHeight) || !Vector2f_IsValid(*center)) return area;
    const Transform2D frame{*center, axis->rotation};
    const Vector2f half{axis->value, halfHeight};
    return Polygon2D_MakeBox(area, half, 0.0f, &frame, 1);
}

// The radius passes through unchanged because turning and shifting keep lengths, unlike
// Polygon2D_Scale, which has to multiply it.
Polygon2D* Polygon2D_Transform(Polygon2D* area, const Polygon2D* polygon, const Transform2D* transform) {
    if (!Transform2D_IsValid(transform)) {
        *area = {};
        return area;
    }
    const Transform2D t = *transform;
    return MapPolygon(area, *polygon, [&](Vector2f v) { return Transform2D_Apply(t, v); });
}

// The points need not be in order or convex, since the hull is what counts: a square's corners
// plus its centre give four vertices. The radius is tested inside MakePolygon.
Polygon2D* Polygon2D_MakeFromPoints(Polygon2D* area, const PointChain2D* points, const float* radius) {
    *area = {};
    if (points->points == nullptr || points->count < 3 || points->count > kPolygon2DMaxVertices) return area;
    b2Vec2 copy[kPolygon2DMaxVertices];
    for (int32_t i = 0; i < points->count; ++i) copy[i] = ToB2(points->points[i]);
    *area = MakePolygon(copy, points->count, *radius);
    return area;
}

// The factor must be positive, since 0 would collapse the polygon to a point. With factor 2 the
// vertex (2, 1) goes to (3, 1) about the centroid (1, 1), but to (4, 2) about the origin.
Polygon2D* Polygon2D_Scale(Polygon2D* area, const Polygon2D* polygon, const float* factor, uint8_t aboutCentroid) {
    const float k = *factor;
    if (!std::isfinite(k) || k <= 0.0f || !Vector2f_IsValid(polygon->centroid)) {
        *area = {};
        return area;
    }
    const Vector2f c = aboutCentroid != 0 ? polygon->centroid : Vector2f{0.0f, 0.0f};
    MapPolygon(area, *polygon, [&](Vector2f v) { return Vector2f{c.x + k * (v.x - c.x), c.y + k * (v.y - c.y)}; });
    // MapPolygon carries the radius over unscaled, so it is multiplied here, and only when a
    // polygon was built; a refused one keeps its zero radius.
    if (area->count != 0) area->radius = polygon->radius * k;
    return area;
}

// A quarter turn (cosine 0, sine 1) about the centroid (1, 1) takes the vertex (2, 1) to (1, 2):
// the offset (1, 0) becomes (0, 1) and the centroid is added back.
Polygon2D* Polygon2D_Rotate(Polygon2D* area, const Polygon2D* polygon, const Rotation2D* rotation,
                            uint8_t aboutCentroid) {
    const Rotation2D q = *rotation;
    if (!Rotation2D_IsValid(q) || !Vector2f_IsValid(polygon->centroid)) {
        *area = {};
        return area;
    }
    const Vector2f c = aboutCentroid != 0 ? polygon->centroid : Vector2f{0.0f, 0.0f};
    return MapPolygon(area, *polygon, [&](Vector2f v) {
        const Vector2f d{v.x - c.x, v.y - c.y};
        return Vector2f{c.x + q.cosine * d.x - q.sine * d.y, c.y + q.sine * d.x + q.cosine * d.y};
    });
}

Bounds2D* Polygon2D_ComputePlacedBounds(Bounds2D* area, const RotationWithValue2D* rotationAndScale,
                                        const Polygon2D* polygon, Vector2f position, float margin,
                                        uint8_t includeRadius, int32_t count) {
    *area = {};
    const RotationWithValue2D placement = *rotationAndScale;
    const int32_t total = polygon->count;
    if (!RotationWithValue_IsValid(&placement) || !Vector2f_IsValid(position) || !RadiusIsValid(margin) ||
        total < 1 || total > kPolygon2DMaxVertices || (includeRadius != 0 && !RadiusIsValid(polygon->radius)))
        return area;
    // A count outside 1 .. total means the whole polygon, so passing 0 is a way to ask for the
    // full bounds.
    const int32_t n = count >= 1 && count <= total ? count : total;
    const Rotation2D q = placement.rotation;
    const float k = placement.value;
    b2Vec2 lower{0.0f, 0.0f}, upper{0.0f, 0.0f};
    for (int32_t i = 0; i < n; ++i) {
        const Vector2f v = polygon->vertices[i];
        if (!Vector2f_IsValid(v)) return area;
        const b2Vec2 p{position.x + k * (q.cosine * v.x - q.sine * v.y),
                       position.y + k * (q.sine * v.x + q.cosine * v.y)};
        // The first placed vertex seeds both corners. Starting from the initial zeros would pull
        // the origin into the bounds of a polygon that lies away from it.
        lower = i == 0 ? p : b2Min(lower, p);
        upper = i == 0 ? p : b2Max(upper, p);
    }
    // The radius reaches outward whatever the sign of the scale, hence the absolute value: radius
    // 0.5, scale -2 and margin 0.1 grow each side by 1.1. The margin itself is not scaled.
    const float grow = margin + (includeRadius != 0 ? polygon->radius * std::fabs(k) : 0.0f);
    const Bounds2D result{{lower.x - grow, lower.y - grow}, {upper.x + grow, upper.y + grow}};
    // Finite inputs can still overflow in the products, so the result is checked and the area
    // stays zero if it fails.
    if (Bounds2D_IsValid(&result)) *area = result;
    return area;
}

bool Polygon2D_ContainsPoint(const Polygon2D* polygon, const Vector2f* point) {
    if (polygon->count < 3 || polygon->count > kPolygon2DMaxVertices || !Vector2f_IsValid(*point)) return false;
    // Inside every edge's half plane, grown by the radius.
    for (int32_t i = 0; i < polygon->count; ++i) {
        const Vector2f v = polygon->vertices[i], n = polygon->normals[i];
        if (!Vector2f_IsValid(v) || !Vector2f_IsValid(n)) return false;
        // With a unit normal the left side is the signed distance from the edge's line. Growing
        // the half planes keeps the corners square: for a box of half extent 1 and radius 0.5, the
        // point (1.4, 1.4) is inside.
        if (n.x * (point->x - v.x) + n.y * (point->y - v.y) > polygon->radius) return false;
    }
    return true;
}

// A capsule that is long enough is copied as it is; a shorter one is stretched about its midpoint
// with its direction kept. Midpoint and radius are taken before result is written, so in and
// result may be the same record.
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
    // Up is the direction for ends that nearly coincide, below about one millionth apart, where
    // dividing by the length would give an unreliable axis. The new length is twice h: a slop of
    // 0.005 gives h = 0.0026 and a length of 0.0052, just over the limit.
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

// The rotation comes first, then the shift: a quarter turn at position (5, 0) takes (1, 0) to (5,
// 1). Nothing is validated, so callers check the transform where that matters.
Vector2f Transform2D_Apply(const Transform2D& t, Vector2f p) {
    const float c = t.rotation.cosine, s = t.rotation.sine;
    return {c * p.x - s * p.y + t.position.x, s * p.x + c * p.y + t.position.y};
}

// Undoes Transform2D_Apply by reversing its steps: the position is subtracted, then the transposed
// rotation applied, so (5, 1) goes back to (1, 0) for a quarter turn at (5, 0). The transpose is
// the inverse only for a unit rotation.
Vector2f Transform2D_ApplyInverse(const Transform2D& t, Vector2f p) {
    const float c = t.rotation.cosine, s = t.rotation.sine;
    const float x = p.x - t.position.x, y = p.y - t.position.y;
    return {c * x + s * y, -s * x + c * y};
}

// A false answer leaves out untouched, so the caller must not use the shape then.
bool Circle2D_ToShape(const Circle2D& circle, b2CircleShape* out) {
    if (!Vector2f_IsValid(circle.center) || !RadiusIsValid(circle.radius)) return false;
    out->m_p = ToB2(circle.center);
    out->m_radius = circle.radius;
    return true;
}

// Box2D has no capsule shape here to fill, so the capsule becomes an eight-sided polygon. The
// radius must be positive and the ends more than a slop apart, or the outline would have no usable
// area or axis.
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
    // 0.8660254 and 0.5 are the cosine and sine of 30 degrees, so the points lie on the cap
    // circles and the outline is inscribed. For ends (0, 0) and (2, 0) with radius 1 it reaches
    // from x = -0.866 to 2.866, a little short of the round caps.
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

// Only the vertices are read. The record's normals, centroid and radius play no part, so a record
// with stale values there still makes the same shape.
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

// Segment2D_ToShape is called for its checks of the segment; the two-sided edge it writes is then
// replaced by the one-sided edge with its ghosts.
bool ChainSegment2D_ToShape(const ChainSegment2D& segment, b2EdgeShape* out) {
    if (!Vector2f_IsValid(segment.ghost1) || !Vector2f_IsValid(segment.ghost2)) return false;
    if (!Segment2D_ToShape(segment.segment, out)) return false;
    out->SetOneSided(ToB2(segment.ghost1), ToB2(segment.segment.point1), ToB2(segment.segment.point2),
                     ToB2(segment.ghost2));
    return true;
}

}  // namespace orrery

namespace orrery {
namespace {

// A convex shape as points and a radius; count 0 for a value the queries
// refuse.
struct Proxy {
    // A default Proxy has count 0, so returning one untouched is how the ProxyOf functions report
    // a refusal. Every query must test the count before it reads the points.
    b2Vec2 points[kPolygon2DMaxVertices];
    int32_t count = 0;
    float radius = 0.0f;
};

Proxy ProxyOf(const Circle2D& c) {
    Proxy p;
    if (Circle2D_IsValid(&c)) p = {{ToB2(c.center)}, 1, c.radius};
    return p;
}
// No minimum length is asked for, unlike Capsule2D_IsValid: the distance queries cope with
// coinciding ends, where the capsule acts as a disc.
Proxy ProxyOf(const Capsule2D& c) {
    Proxy p;
    if (Vector2f_IsValid(c.a) && Vector2f_IsValid(c.b) && RadiusIsValid(c.radius)) p = {{ToB2(c.a), ToB2(c.b)}, 2, c.radius};
    return p;
}
Proxy ProxyOf(const Segment2D& s) {
    Proxy p;
    if (Vector2f_IsValid(s.point1) && Vector2f_IsValid(s.point2)) p = {{ToB2(s.point1), ToB2(s.point2)}, 2, 0.0f};
    return p;
}
// The ghost points take no part in the queries.
Proxy ProxyOf(const ChainSegment2D& s) { return ProxyOf(s.segment); }
// The count is set last, after the points have passed, so a refusal part way through can't hand
// back a half-filled proxy.
Proxy ProxyOf(const ShapeCastInput2D& cast) {
    Proxy p;
    if (cast.count < 1 || cast.count > kPolygon2DMaxVertices || !RadiusIsValid(cast.radius)) return p;
    for (int32_t i = 0; i < cast.count; ++i) {
        if (!Vector2f_IsValid(cast.points[i])) return Proxy{};
        p.points[i] = ToB2(cast.points[i]);
    }
    p.count = cast.count;
    p.radius = cast.radius;
    return p;
}

// Box2D's proxy keeps a pointer to the points and does not copy them, so p must outlive the
// returned value. Callers hold p in a named variable or a parameter for that reason.
b2DistanceProxy LibraryProxy(const Proxy& p) {
    b2DistanceProxy proxy;
    proxy.Set(p.points, p.count, p.radius);
    return proxy;
}

// Cosine and sine are copied straight across, with no trip through an angle. out is left unset on
// refusal.
bool TransformOf(const Transform2D* t, b2Transform* out) {
    if (!Transform2D_IsValid(t)) return false;
    out->p = ToB2(t->position);
    out->q.c = t->rotation.cosine;
    out->q.s = t->rotation.sine;
    return true;
}

Bounds2D* Bounds(Bounds2D* area, const Proxy& p, const Transform2D* transform) {
    *area = {};
    b2Transform t;
    if (p.count == 0 || !TransformOf(transform, &t)) return area;
    // The points are boxed after placement and the radius added at the end, since a disc reaches
    // equally far however it is turned. A segment (0, 0) to (2, 0) with radius 0.5 gives (-0.5,
    // -0.5) to (2.5, 0.5).
    b2Vec2 lower = b2Mul(t, p.points[0]), upper = lower;
    for (int32_t i = 1; i < p.count; ++i) {
        const b2Vec2 v = b2Mul(t, p.points[i]);
        lower = b2Min(lower, v);
        upper = b2Max(upper, v);
    }
    *area = {{lower.x - p.radius, lower.y - p.radius}, {upper.x + p.radius, upper.y + p.radius}};
    return area;
}

// The nearest point of the shape's core and the distance to it.
float CoreDistance(const Proxy& p, b2Vec2 point, b2Vec2* nearest) {
    // Both radii are zero here, so the distance is to the bare points or the line between them and
    // the caller accounts for the radius itself.
    b2DistanceInput input;
    input.proxyA.Set(p.points, p.count, 0.0f);
    const b2Vec2 single[1] = {point};
    input.proxyB.Set(single, 1, 0.0f);
    input.transformA.SetIdentity();
    input.transformB.SetIdentity();
    input.useRadii = false;
    b2SimplexCache cache;
    // A count of 0 tells b2Distance that the cache holds no earlier simplex to start from; left
    // unset, it would be read as one.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    *nearest = output.pointA;
    return output.distance;
}

Vector2f* Closest(Vector2f* area, const Proxy& p, const Vector2f* point) {
    *area = {0.0f, 0.0f};
    if (p.count == 0 || !Vector2f_IsValid(*point)) return area;
    const b2Vec2 q = ToB2(*point);
    b2Vec2 nearest;
    const float distance = CoreDistance(p, q, &nearest);
    // A point inside comes back unchanged, bit for bit, which Contains relies on. Past this test
    // the distance is greater than a radius of at least 0, so the division below can't be by zero.
    if (distance <= p.radius) {
        *area = *point;
        return area;
    }
    // Walks from the core towards the point by one radius: for a unit disc at the origin and the
    // point (3, 0), a third of the offset gives (1, 0).
    const b2Vec2 surface = nearest + (p.radius / distance) * (q - nearest);
    *area = {surface.x, surface.y};
    return area;
}

// On the shape or inside it: the nearest point of the shape is the point.
bool Contains(const Proxy& p, const Vector2f* point) {
    // These refusals must be tested here as well: Closest answers (0, 0) for them, which would
    // pass for a hit when the point is the origin.
    if (p.count == 0 || !Vector2f_IsValid(*point)) return false;
    Vector2f nearest;
    Closest(&nearest, p, point);
    return nearest.x == point->x && nearest.y == point->y;
}

// Shape B (the moving proxy) along the translation against the fixed shape.
CastOutput2D* Cast(CastOutput2D* area, const Proxy& shape, const Proxy& moving, Vector2f translation,
                   float maxFraction) {
    *area = {};
    if (shape.count == 0 || moving.count == 0 || !Vector2f_IsValid(translation) || !std::isfinite(maxFraction))
        return area;
    b2ShapeCastInput input;
    input.proxyA = LibraryProxy(shape);
    input.proxyB = LibraryProxy(moving);
    // The proxies' points already sit where the query wants them, so both transforms are
    // identities.
    input.transformA.SetIdentity();
    input.transformB.SetIdentity();
    input.translationB = ToB2(translation);
    b2ShapeCastOutput output;
    // A hit later than maxFraction counts as a miss. The iteration count is still reported on this
    // path, unlike a refused input, which leaves the whole record zero.
    if (!b2ShapeCast(&output, &input) || output.lambda > maxFraction) {
        area->iterations = output.iterations;
        return area;
    }
    *area = {{output.normal.x, output.normal.y}, {output.point.x, output.point.y}, output.lambda, output.iterations,
             1, {}};
    return area;
}

// Exact ray tests against a disc and a segment: the fraction of the first
// touch, or a negative value for none.
float RayDisc(b2Vec2 center, float radius, b2Vec2 origin, b2Vec2 d, b2Vec2* normal) {
    // Solves |s + t d| = radius as a quadratic in t with half the middle coefficient. For a unit
    // disc at the origin, a start at (-3, 0) and d = (4, 0): a = 16, b = -12, c = 8, disc = 16, so
    // t = (12 - 4) / 16 = 0.5.
    const b2Vec2 s = origin - center;
    const float a = b2Dot(d, d), b = b2Dot(s, d), c = b2Dot(s, s) - radius * radius;
    const float disc = b * b - a * c;
    // A negative c means the start is inside the disc, a zero a means the ray has no length, and a
    // negative disc means its line passes by.
    if (c < 0.0f || a <= 0.0f || disc < 0.0f) return -1.0f;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0f) return -1.0f;
    *normal = origin + t * d - center;
    normal->Normalize();
    return t;
}
float RayLine(b2Vec2 p1, b2Vec2 p2, b2Vec2 origin, b2Vec2 d, b2Vec2* normal) {
    const b2Vec2 e = p2 - p1;
    const float denom = b2Cross(d, e);
    if (std::fabs(denom) <= b2_epsilon * b2Dot(e, e)) return -1.0f;
    // t runs along the ray and u along the segment. For a segment (1, -1) to (1, 1) and a ray from
    // the origin along (2, 0), denom is 4 and both come out 0.5. There is no upper limit on t; Ray
    // compares it with maxFraction.
    const float t = b2Cross(p1 - origin, e) / denom, u = b2Cross(p1 - origin, d) / denom;
    if (t < 0.0f || u < 0.0f || u > 1.0f) return -1.0f;
    b2Vec2 n{e.y, -e.x};
    n.Normalize();
    *normal = b2Dot(n, d) > 0.0f ? -n : n;
    return t;
}

// A ray against a disc (one point) or a rounded segment (two), none from a
// start inside.
CastOutput2D* Ray(CastOutput2D* area, const Proxy& shape, const RayCastInput2D& ray) {
    *area = {};
    if (shape.count == 0 || shape.count > 2 || !Vector2f_IsValid(ray.origin) || !Vector2f_IsValid(ray.translation) ||
        !std::isfinite(ray.maxFraction))
        return area;
    const b2Vec2 o = ToB2(ray.origin), d = ToB2(ray.translation);
    b2Vec2 nearest;
    // With radius 0 there is no inside to start from, so the distance test is skipped and a start
    // on the line is left to the line test.
    if (shape.radius > 0.0f && CoreDistance(shape, o, &nearest) <= shape.radius) return area;
    float best = -1.0f;
    b2Vec2 bestNormal{0.0f, 0.0f};
    // Keeps the smallest fraction that isn't negative. A negative best means nothing has been hit
    // yet, so a miss from RayDisc or RayLine falls through without a separate test.
    auto consider = [&](float t, b2Vec2 n) {
        if (t >= 0.0f && (best < 0.0f || t < best)) {
            best = t;
            bestNormal = n;
        }
    };
    b2Vec2 n;
    for (int32_t i = 0; i < shape.count; ++i) {
        if (shape.radius > 0.0f) consider(RayDisc(shape.points[i], shape.radius, o, d, &n), n);
    }
    // The outline of a rounded segment is a disc at each end plus two lines shifted sideways by
    // the radius. With radius 0 both lines would be the segment itself, so one is enough.
    if (shape.count == 2) {
        b2Vec2 side = shape.points[1] - shape.points[0];
        // Normalize returns the former length; a segment without length has no side direction and
        // is left to the discs at its ends.
        if (side.Normalize() > 0.0f) {
            const b2Vec2 offset = shape.radius * b2Vec2(side.y, -side.x);
            consider(RayLine(shape.points[0] + offset, shape.points[1] + offset, o, d, &n), n);
            if (shape.radius > 0.0f) consider(RayLine(shape.points[0] - offset, shape.points[1] - offset, o, d, &n), n);
        }
    }
    if (best < 0.0f || best > ray.maxFraction) return area;
    const b2Vec2 point = o + best * d;
    *area = {{bestNormal.x, bestNormal.y}, {point.x, point.y}, best, 1, 1, {}};
    return area;
}

// A one-sided segment takes rays from its right side only.
CastOutput2D* SidedRay(CastOutput2D* area, const Segment2D& s, const RayCastInput2D& ray, bool oneSided) {
    if (oneSided && Vector2f_IsValid(ray.origin)) {
        const b2Vec2 p1 = ToB2(s.point1), d = ToB2(s.point2) - p1;
        // The cross product is positive to the right of the direction point1 to point2: for (0, 0)
        // to (1, 0), a start at (0, -1) gives 1 and is let through. A start on the line gives 0
        // and is turned away.
        if (b2Cross(ToB2(ray.origin) - p1, d) <= 0.0f) {
            *area = {};
            return area;
        }
    }
    return Ray(area, ProxyOf(s), ray);
}

// The best answer of a query over the chain's segments: nearest point, or
// earliest hit.
template <class Query>
bool EachSegment(const PointChain2D& chain, Query&& query) {
    // The whole chain is checked before the first query runs, so the callback never sees part of a
    // refused chain. The chain is open: four points make three segments, and the last is not
    // joined to the first.
    if (chain.points == nullptr || chain.count < 2) return false;
    for (int32_t i = 0; i < chain.count; ++i)
        if (!Vector2f_IsValid(chain.points[i])) return false;
    for (int32_t i = 0; i + 1 < chain.count; ++i) query(Segment2D{chain.points[i], chain.points[i + 1]});
    return true;
}

template <class OneCast>
CastOutput2D* ChainCast(CastOutput2D* area, const PointChain2D& chain, OneCast&& cast) {
    CastOutput2D best{};
    // The answer of EachSegment can be ignored: a refused chain runs no query, so best stays the
    // zero record.
    EachSegment(chain, [&](const Segment2D& s) {
        CastOutput2D one;
        cast(&one, s);
        // The strict comparison leaves a tie with the earlier segment. Misses are not merged, so a
        // chain with no hit also reports zero iterations.
        if (one.hit != 0 && (best.hit == 0 || one.fraction < best.fraction)) best = one;
    });
    *area = best;
    return area;
}

// A library shape's child as the queries' proxy, in world terms.
Proxy LibraryProxyOf(const b2Shape& shape, int32_t child, const b2Transform& transform) {
    Proxy p;
    // A chain shape has one child per edge, and other indices give the empty proxy, which the
    // queries answer with zeros.
    if (child < 0 || child >= shape.GetChildCount()) return p;
    b2DistanceProxy library;
    library.Set(&shape, child);
    if (library.m_count < 1 || library.m_count > kPolygon2DMaxVertices) return p;
    for (int32 i = 0; i < library.m_count; ++i) p.points[i] = b2Mul(transform, library.m_vertices[i]);
    p.count = library.m_count;
    // For polygons and edges this is the library's thin skin, so the queries treat that margin as
    // part of the shape.
    p.radius = library.m_radius;
    return p;
}

}  // namespace

namespace {

// The library's world manifold in the script's record.
Manifold2D ToManifold(const b2Manifold& m, const b2Transform& xfA, float radiusA, const b2Transform& xfB,
                      float radiusB) {
    Manifold2D out{};
    // Without contact points the library's manifold has no meaningful normal, so the zero record
    // goes back before it is read.
    if (m.pointCount == 0) return out;
    b2WorldManifold world;
    world.Initialize(&m, xfA, radiusA, xfB, radiusB);
    out.normal = {world.normal.x, world.normal.y};
    out.pointCount = m.pointCount;
    for (int32 i = 0; i < m.pointCount; ++i) {
        ManifoldPoint2D& p = out.points[i];
        const b2Vec2 at = world.points[i];
        p.point = {at.x, at.y};
        // The anchors are offsets from each transform's position along world axes, not in the
        // rotated local frame: a contact at (3, 1) with A at (1, 1) has anchorA (2, 0).
        p.anchorA = {at.x - xfA.p.x, at.y - xfA.p.y};
        p.anchorB = {at.x - xfB.p.x, at.y - xfB.p.y};
        p.separation = world.separations[i];
        // The library's key is 32 bits wide; the record keeps the lower 16.
        p.id = static_cast<uint16_t>(m.points[i].id.key);
    }
    return out;
}

// The library shape of each geometry, false for refused values.
bool LibraryShape(const Circle2D& c, b2CircleShape* out) { return Circle2D_ToShape(c, out); }
// The overloads let Collide pick the conversion from the geometry's type. Capsule and polygon
// share an output type, which is why both can go through the library's polygon routines.
bool LibraryShape(const Capsule2D& c, b2PolygonShape* out) { return Capsule2D_ToShape(c, out); }
bool LibraryShape(const Polygon2D& p, b2PolygonShape* out) { return Polygon2D_ToShape(p, out); }
bool LibraryShape(const Segment2D& s, b2EdgeShape* out) { return Segment2D_ToShape(s, out); }
bool LibraryShape(const ChainSegment2D& s, b2EdgeShape* out) { return ChainSegment2D_ToShape(s, out); }

template <class A, class B>
using Collider = void (*)(b2Manifold*, const A*, const b2Transform&, const B*, const b2Transform&);

// Both shapes and transforms checked, then the library's routine, whose
// shape types are the ones the geometries become.
template <class ShapeA, class ShapeB, class GeometryA, class GeometryB>
Manifold2D* Collide(Manifold2D* area, const GeometryA* a, const Transform2D* ta, const GeometryB* b,
                    const Transform2D* tb, Collider<ShapeA, ShapeB> collide) {
    *area = {};
    const GeometryA ga = *a;
    const GeometryB gb = *b;
    ShapeA sa;
    ShapeB sb;
    b2Transform xa, xb;
    // One refused shape or transform is enough to leave the area zero, which reads as a manifold
    // without contact points.
    if (!LibraryShape(ga, &sa) || !LibraryShape(gb, &sb) || !TransformOf(ta, &xa) || !TransformOf(tb, &xb)) return area;
    b2Manifold m;
    m.pointCount = 0;
    // The radii used for the world manifold are those of the library shapes: the disc's own for a
    // circle, the skin for polygons and edges.
    collide(&m, &sa, xa, &sb, xb);
    *area = ToManifold(m, xa, sa.m_radius, xb, sb.m_radius);
    return area;
}

// Count 0 survives the conversion, so an empty proxy becomes a record that PlacedProxy refuses in
// its turn. ShapeCastPairInput2D_Compute depends on this to pass a refusal on.
ShapeProxy2D ProxyRecord(const Proxy& p) {
    ShapeProxy2D out{};
    for (int32_t i = 0; i < p.count; ++i) out.points[i] = {p.points[i].x, p.points[i].y};
    out.count = p.count;
    out.radius = p.radius;
    return out;
}

// The record's points placed by the transform, the empty proxy for refused
// values.
Proxy PlacedProxy(const ShapeProxy2D& record, const Transform2D* transform) {
    // The transform is worked into the points, so the result is in world terms and needs no
    // transform of its own later on. The radius is unaffected by the placement.
    b2Transform xf;
    if (!TransformOf(transform, &xf) || record.count < 1 || record.count > kPolygon2DMaxVertices ||
        !RadiusIsValid(record.radius))
        return Proxy{};
    Proxy p;
    for (int32_t i = 0; i < record.count; ++i) {
        if (!Vector2f_IsValid(record.points[i])) return Proxy{};
        p.points[i] = b2Mul(xf, ToB2(record.points[i]));
    }
    p.count = record.count;
    p.radius = record.radius;
    return p;
}

}  // namespace

// Each row defines Manifold2D_Collide<Pair> over the library's routine for
// the shapes the two geometries become (a capsule is its outline polygon).
#define ORRERY_COLLIDE(Pair, GeometryA, GeometryB, routine)                                           \
    Manifold2D* Manifold2D_Collide##Pair(Manifold2D* area, const GeometryA* a, const Transform2D* ta, \
                                         const GeometryB* b, const Transform2D* tb) {                 \
        return Collide(area, a, ta, b, tb, &routine);                                                 \
    }
// In the mixed routines the polygon or edge comes first and the circle or polygon second, so the
// geometries of a row must follow the routine's order. A row with its types swapped has no
// matching LibraryShape overload and won't compile.
ORRERY_COLLIDE(Circles, Circle2D, Circle2D, b2CollideCircles)
ORRERY_COLLIDE(CapsuleAndCircle, Capsule2D, Circle2D, b2CollidePolygonAndCircle)
ORRERY_COLLIDE(Capsules, Capsule2D, Capsule2D, b2CollidePolygons)
ORRERY_COLLIDE(PolygonAndCircle, Polygon2D, Circle2D, b2CollidePolygonAndCircle)
ORRERY_COLLIDE(PolygonAndCapsule, Polygon2D, Capsule2D, b2CollidePolygons)
ORRERY_COLLIDE(Polygons, Polygon2D, Polygon2D, b2CollidePolygons)
ORRERY_COLLIDE(SegmentAndCircle, Segment2D, Circle2D, b2CollideEdgeAndCircle)
ORRERY_COLLIDE(SegmentAndCapsule, Segment2D, Capsule2D, b2CollideEdgeAndPolygon)
ORRERY_COLLIDE(SegmentAndPolygon, Segment2D, Polygon2D, b2CollideEdgeAndPolygon)
ORRERY_COLLIDE(ChainSegmentAndCircle, ChainSegment2D, Circle2D, b2CollideEdgeAndCircle)
ORRERY_COLLIDE(ChainSegmentAndCapsule, ChainSegment2D, Capsule2D, b2CollideEdgeAndPolygon)
ORRERY_COLLIDE(ChainSegmentAndPolygon, ChainSegment2D, Polygon2D, b2CollideEdgeAndPolygon)
#undef ORRERY_COLLIDE

Manifold2D* Manifold2D_CollideCapsuleAndSegment(Manifold2D* area, const Capsule2D* a, const Transform2D* ta,
                                                const Segment2D* b, const Transform2D* tb) {
    // The library routine wants the edge first, so the pair is collided the other way round.
    // Points, separations and ids don't depend on the order and stay as they are.
    Manifold2D_CollideSegmentAndCapsule(area, b, tb, a, ta);
    // Seen from the capsule: the normal turns round and the anchors swap.
    area->normal = {-area->normal.x, -area->normal.y};
    for (ManifoldPoint2D& p : area->points) std::swap(p.anchorA, p.anchorB);
    return area;
}

SegmentDistance2D* SegmentPair2D_Distance(SegmentDistance2D* area, const SegmentPair2D* pair) {
    *area = {};
    const SegmentPair2D s = *pair;
    if (!Vector2f_IsValid(s.p1) || !Vector2f_IsValid(s.q1) || !Vector2f_IsValid(s.p2) || !Vector2f_IsValid(s.q2))
        return area;
    const b2Vec2 p1 = ToB2(s.p1), q1 = ToB2(s.q1), p2 = ToB2(s.p2), q2 = ToB2(s.q2);
    const b2Vec2 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float dd1 = b2Dot(d1, d1), dd2 = b2Dot(d2, d2), rd1 = b2Dot(r, d1), rd2 = b2Dot(r, d2);
    // Compared with squared lengths, so a segment shorter than about b2_epsilon is treated as a
    // point and never divided by.
    constexpr float kTiny = b2_epsilon * b2_epsilon;
    float f1 = 0.0f, f2 = 0.0f;
    if (dd1 < kTiny && dd2 < kTiny) {
        // Both are points.
    } else if (dd1 < kTiny) {
        f2 = b2Clamp(rd2 / dd2, 0.0f, 1.0f);
    } else if (dd2 < kTiny) {
        f1 = b2Clamp(-rd1 / dd1, 0.0f, 1.0f);
    } else {
        const float d12 = b2Dot(d1, d2);
        const float denominator = dd1 * dd2 - d12 * d12;
        // The best place on the first line, held to its segment. A denominator of 0 means parallel
        // segments, where starting from f1 = 0 is as good as another choice.
        f1 = denominator != 0.0f ? b2Clamp((d12 * rd2 - rd1 * dd2) / denominator, 0.0f, 1.0f) : 0.0f;
        f2 = (d12 * f1 + rd2) / dd2;
        // When f2 leaves its range it is pinned to that end and f1 is worked out again for the end
        // point. For (0, 0) to (2, 0) and (1, 1) to (1, 3), f1 = 0.5 and f2 = -0.5; f2 becomes 0,
        // f1 stays 0.5, and the nearest points are (1, 0) and (1, 1).
        if (f2 < 0.0f) {
            f2 = 0.0f;
            f1 = b2Clamp(-rd1 / dd1, 0.0f, 1.0f);
        } else if (f2 > 1.0f) {
            f2 = 1.0f;
            f1 = b2Clamp((d12 - rd1) / dd1, 0.0f, 1.0f);
        }
    }
    const b2Vec2 c1 = p1 + f1 * d1, c2 = p2 + f2 * d2;
    *area = {{c1.x, c1.y}, {c2.x, c2.y}, f1, f2};
    return area;
}

DistanceOutput2D* DistanceInput2D_Compute(DistanceOutput2D* area, const DistanceInput2D* input) {
    *area = {};
    const DistanceInput2D in = *input;
    // a and b have to be named variables: the library proxies made from them point into their
    // arrays until b2Distance has run.
    const Proxy a = PlacedProxy(in.proxyA, &in.transformA), b = PlacedProxy(in.proxyB, &in.transformB);
    if (a.count == 0 || b.count == 0) return area;
    b2DistanceInput library;
    library.proxyA = LibraryProxy(a);
    library.proxyB = LibraryProxy(b);
    library.transformA.SetIdentity();
    library.transformB.SetIdentity();
    library.useRadii = in.useRadii != 0;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &library);
    b2Vec2 normal = output.pointB - output.pointA;
    // The normal points from A to B. Where the two points coincide, as for overlapping shapes,
    // there is no direction and it is set to zero.
    normal = normal.Normalize() > b2_epsilon ? normal : b2Vec2(0.0f, 0.0f);
    *area = {{output.pointA.x, output.pointA.y},
             {output.pointB.x, output.pointB.y},
             {normal.x, normal.y},
             output.distance,
             output.iterations,
             cache.count};
    return area;
}

CastOutput2D* ShapeCastPairInput2D_Compute(CastOutput2D* area, const ShapeCastPairInput2D* input) {
    const ShapeCastPairInput2D in = *input;
    const ShapeProxy2D fixed = ProxyRecord(PlacedProxy(in.proxyA, &in.transformA));
    const ShapeProxy2D moving = ProxyRecord(PlacedProxy(in.proxyB, &in.transformB));
    // The motion starts at (0, 0) because PlacedProxy has already put the moving shape at its
    // starting place.
    const RayCastInput2D motion{{0.0f, 0.0f}, in.translationB, in.maxFraction};
    return ShapeProxy2D_Cast(area, &fixed, &moving, &motion);
}

CastOutput2D* ShapeProxy2D_Cast(CastOutput2D* area, const ShapeProxy2D* fixed, const ShapeProxy2D* moving,
                                const RayCastInput2D* motion) {
    const RayCastInput2D m = *motion;
    // The motion's origin is where the moving shape's points are shifted before the cast, without
    // turning them: origin (2, 0) starts a local point (0, 0) at (2, 0). An invalid origin fails
    // in PlacedProxy and ends as a zero answer.
    const Transform2D identity{{0.0f, 0.0f}, {1.0f, 0.0f}}, start{m.origin, {1.0f, 0.0f}};
    return Cast(area, PlacedProxy(*fixed, &identity), PlacedProxy(*moving, &start), m.translation, m.maxFraction);
}

PolygonFit2D* PointChain2D_FitPolygon(PolygonFit2D* area, const PointChain2D* points) {
    *area = {};
    const float zero = 0.0f;
    Polygon2D_MakeFromPoints(&area->polygon, points, &zero);
    const Polygon2D& p = area->polygon;
    // The cross products of neighbouring corners add up to twice the area, positive because the
    // vertices run counter-clockwise. The square (0, 0), (1, 0), (1, 1), (0, 1) sums to 2, so its
    // area is 1. A polygon that could not be made has count 0, so the loop is skipped and the area
    // is 0.
    float twiceArea = 0.0f;
    for (int32_t i = 0; i < p.count; ++i) {
        const Vector2f a = p.vertices[i], b = p.vertices[(i + 1) % p.count];
        twiceArea += a.x * b.y - a.y * b.x;
    }
    area->area = 0.5f * twiceArea;
    return area;
}

// The child index picks one edge of a chain shape. A child out of range answers (0, 0), which
// can't be told from a true nearest point at the origin.
Vector2f* LibraryShape_ClosestPoint(Vector2f* area, const b2Shape& shape, int32_t child, const b2Transform& transform,
                                    const Vector2f* point) {
    return Closest(area, LibraryProxyOf(shape, child, transform), point);
}
CastOutput2D* LibraryShape_ShapeCast(CastOutput2D* area, const b2Shape& shape, int32_t child,
                                     const b2Transform& transform, const ShapeCastInput2D* cast) {
    return Cast(area, LibraryProxyOf(shape, child, transform), ProxyOf(*cast), cast->translation, cast->maxFraction);
}

MassData2D* Circle2D_ComputeMass(MassData2D* area, const Circle2D* circle, float density) {
    *area = {};
    b2CircleShape shape;
    // For a unit disc at (3, 0) with density 1 the library gives an inertia of 9.5 pi about the
    // origin; taking off mass times 9 leaves 0.5 pi about the disc's centre.
    if (!Circle2D_ToShape(*circle, &shape) || !std::isfinite(density) || density < 0.0f) return area;
    b2MassData mass;
    shape.ComputeMass(&mass, density);
    // The library's inertia is about the shape's origin; the record's about the centre.
    const float inertia = mass.I - mass.mass * b2Dot(mass.center, mass.center);
    *area = {mass.mass, {mass.center.x, mass.center.y}, inertia};
    return area;
}

MassData2D* Capsule2D_ComputeMass(MassData2D* area, const Capsule2D* capsule, float density) {
    *area = {};
    // Works from the exact round capsule and not from the polygon Capsule2D_ToShape makes, so its
    // mass is a little larger than that outline's.
    if (!Capsule2D_IsValid(capsule) || !std::isfinite(density) || density < 0.0f) return area;
    const float r = capsule->radius, rr = r * r;
    const float length = b2Distance(ToB2(capsule->a), ToB2(capsule->b)), h = 0.5f * length;
    const float circleMass = density * b2_pi * rr, boxMass = density * 2.0f * r * length;
    // Two half discs whose centroids sit 4r / 3pi beyond the segment's ends.
    const float lc = 4.0f * r / (3.0f * b2_pi);
    // Each half disc is shifted by the parallel axis rule from its centroid to the capsule's
    // middle, which leaves the term 2 h lc. With radius 1, length 2 and density 1: mass 3.142 + 4,
    // inertia about 7.379 + 2.667 = 10.046.
    const float circleInertia = circleMass * (0.5f * rr + h * h + 2.0f * h * lc);
    const float boxInertia = boxMass * (4.0f * rr + length * length) / 12.0f;
    *area = {circleMass + boxMass,
             {0.5f * (capsule->a.x + capsule->b.x), 0.5f * (capsule->a.y + capsule->b.y)},
             circleInertia + boxInertia};
    return area;
}

// Each row defines the queries a convex geometry answers through its proxy:
// <Geometry>_ComputeBounds, _ClosestPoint and _ShapeCast.
#define ORRERY_PROXY_QUERIES(Geometry)                                                            \
    Bounds2D* Geometry##_ComputeBounds(Bounds2D* area, const Geometry* g, const Transform2D* t) { \
        return Bounds(area, ProxyOf(*g), t);                                                      \
    }                                                                                             \
    Vector2f* Geometry##_ClosestPoint(Vector2f* area, const Geometry* g, const Vector2f* point) { \
        return Closest(area, ProxyOf(*g), point);                                                 \
    }                                                                                             \
    CastOutput2D* Geometry##_ShapeCast(CastOutput2D* area, const Geometry* g,                     \
                                       const ShapeCastInput2D* cast) {                            \
        return Cast(area, ProxyOf(*g), ProxyOf(*cast), cast->translation, cast->maxFraction);     \
    }
// The temporaries ProxyOf makes live until the return statement has finished, so the pointers the
// library proxies hold into them stay good throughout the call.
ORRERY_PROXY_QUERIES(Circle2D)
ORRERY_PROXY_QUERIES(Capsule2D)
ORRERY_PROXY_QUERIES(Segment2D)
ORRERY_PROXY_QUERIES(ChainSegment2D)
#undef ORRERY_PROXY_QUERIES

Bounds2D* PointChain2D_ComputeBounds(Bounds2D* area, const PointChain2D* chain, const Transform2D* t) {
    Bounds2D all{};
    // The first segment's box replaces the zero one; a union with it would stretch the bounds to
    // the origin.
    bool first = true;
    const bool valid = EachSegment(*chain, [&](const Segment2D& s) {
        Bounds2D one;
        Bounds(&one, ProxyOf(s), t);
        all = first ? one : Bounds2D_Union(all, one);
        first = false;
    });
    *area = valid && Transform2D_IsValid(t) ? all : Bounds2D{};
    return area;
}

Bounds2D* Segment2D_ComputeBoundsWithRadius(Bounds2D* area, const Segment2D* segment, float radius) {
    Proxy p = ProxyOf(*segment);
    // Setting the count to 0 is how the refusal reaches Bounds, which then leaves the area zero.
    // The segment's proxy has radius 0 until the caller's is put in.
    if (!RadiusIsValid(radius)) p.count = 0;
    p.radius = radius;
    const Transform2D identity{{0, 0}, {1, 0}};
    return Bounds(area, p, &identity);
}

bool Circle2D_ContainsPoint(const Circle2D* c, const Vector2f* point) { return Contains(ProxyOf(*c), point); }
bool Capsule2D_ContainsPoint(const Capsule2D* c, const Vector2f* point) {
    return Contains(ProxyOf(*c), point);
}

// 0 stands both for a refused segment and for one whose ends coincide.
float Segment2D_GetLength(const Segment2D* s) {
    const Proxy p = ProxyOf(*s);
    return p.count != 0 ? b2Distance(p.points[0], p.points[1]) : 0.0f;
}

// 0 is the answer for refused values as well as for a point on the segment, so callers that need
// to tell them apart must validate first.
float Segment2D_DistanceToPoint(const Segment2D* s, const Vector2f* point) {
    const Proxy p = ProxyOf(*s);
    if (p.count == 0 || !Vector2f_IsValid(*point)) return 0.0f;
    b2Vec2 nearest;
    return CoreDistance(p, ToB2(*point), &nearest);
}

Vector2f* PointChain2D_ClosestPoint(Vector2f* area, const PointChain2D* chain, const Vector2f* point) {
    Vector2f best{0.0f, 0.0f};
    // Starting at infinity lets the first segment set the answer. Later ones must be strictly
    // nearer, so at a shared corner the earlier segment wins.
    float bestDistance = INFINITY;
    if (Vector2f_IsValid(*point)) {
        EachSegment(*chain, [&](const Segment2D& s) {
            Vector2f one;
            Closest(&one, ProxyOf(s), point);
            const float d = b2DistanceSquared(ToB2(one), ToB2(*point));
            if (d < bestDistance) {
                bestDistance = d;
                best = one;
            }
        });
    }
    *area = best;
    return area;
}

CastOutput2D* Circle2D_RayCast(CastOutput2D* area, const Circle2D* c, const RayCastInput2D* ray) {
    return Ray(area, ProxyOf(*c), *ray);
}
CastOutput2D* Capsule2D_RayCast(CastOutput2D* area, const Capsule2D* c, const RayCastInput2D* ray) {
    return Ray(area, ProxyOf(*c), *ray);
}
CastOutput2D* Segment2D_RayCast(CastOutput2D* area, const Segment2D* s, const RayCastInput2D* ray) {
    return Ray(area, ProxyOf(*s), *ray);
}
CastOutput2D* Segment2D_RayCastSided(CastOutput2D* area, const Segment2D* s, const RayCastInput2D* ray,
                                     uint8_t oneSided) {
    return SidedRay(area, *s, *ray, oneSided != 0);
}
CastOutput2D* ChainSegment2D_RayCast(CastOutput2D* area, const ChainSegment2D* s, const RayCastInput2D* ray,
                                     uint8_t oneSided) {
    return SidedRay(area, s->segment, *ray, oneSided != 0);
}
CastOutput2D* PointChain2D_RayCast(CastOutput2D* area, const PointChain2D* chain, const RayCastInput2D* ray,
                                   uint8_t oneSided) {
    // Every segment is tested with the same ray, so the fractions ChainCast compares are on one
    // scale.
    return ChainCast(area, *chain,
                     [&](CastOutput2D* one, const Segment2D& s) { SidedRay(one, s, *ray, oneSided != 0); });
}
CastOutput2D* PointChain2D_ShapeCast(CastOutput2D* area, const PointChain2D* chain, const ShapeCastInput2D* cast) {
    return ChainCast(area, *chain, [&](CastOutput2D* one, const Segment2D& s) {
        Cast(one, ProxyOf(s), ProxyOf(*cast), cast->translation, cast->maxFraction);
    });
}

}  // namespace orrery

namespace orrery {
namespace {

// Written as a negated comparison so that a NaN length also falls back to no rotation. (3, 4)
// becomes (0.6, 0.8).
Rotation2D Unit(Rotation2D q) {
    const float length = std::sqrt(q.cosine * q.cosine + q.sine * q.sine);
    if (!(length > 0.0f) || !std::isfinite(length)) return {1.0f, 0.0f};
    return {q.cosine / length, q.sine / length};
}
// Adds the two angles by the sum formulas, without calling sine or cosine. The result is not
// brought back to unit length.
Rotation2D Mul(Rotation2D q, Rotation2D r) {
    return {q.cosine * r.cosine - q.sine * r.sine, q.sine * r.cosine + q.cosine * r.sine};
}
// Gives r as seen from q, the angle of r less that of q: q at 30 and r at 90 degrees give 60.
Rotation2D InvMul(Rotation2D q, Rotation2D r) {
    return {q.cosine * r.cosine + q.sine * r.sine, q.cosine * r.sine - q.sine * r.cosine};
}
Vector2f Rotate(Rotation2D q, Vector2f v) { return {q.cosine * v.x - q.sine * v.y, q.sine * v.x + q.cosine * v.y}; }
Vector2f InvRotate(Rotation2D q, Vector2f v) { return {q.cosine * v.x + q.sine * v.y, -q.sine * v.x + q.cosine * v.y}; }

}  // namespace

float Angle_Unwind(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    // remainder takes off the nearest whole number of turns, so the result lies between -pi and
    // pi: 7 gives about 0.717, and 1.5 pi gives -0.5 pi.
    return std::remainder(angle, 2.0f * b2_pi);
}
// The signed shorter way from a to b: from 3 to -3 the plain difference is -6, which unwinds to
// about 0.283.
float Angle_Difference(float a, float b) { return Angle_Unwind(b - a); }
float Vector2_Length(const Vector2f* v) { return std::sqrt(v->x * v->x + v->y * v->y); }
float Vector2_Distance(const Vector2f* a, const Vector2f* b) {
    const Vector2f d{b->x - a->x, b->y - a->y};
    return Vector2_Length(&d);
}
bool Vector2_IsNormalized(const Vector2f* v) {
    // The tolerance applies to the squared length, which strays from 1 about twice as far as the
    // length does.
    return Vector2f_IsValid(*v) && std::fabs(1.0f - (v->x * v->x + v->y * v->y)) <= kPhysicsRotationTolerance;
}
float Rotation2D_GetAngle(Rotation2D q) { return std::atan2(q.sine, q.cosine); }
bool Rotation2D_IsNormalized(Rotation2D q) { return Rotation2D_IsValid(q); }
bool Vector2_IsValid(Vector2f v) { return Vector2f_IsValid(v); }
float Rotation2D_RelativeAngle(Rotation2D q, Rotation2D r) {
    const Rotation2D relative = InvMul(q, r);
    return std::atan2(relative.sine, relative.cosine);
}

Rotation2D* Rotation2D_FromAngle(Rotation2D* area, float angle) {
    *area = std::isfinite(angle) ? Rotation2D{std::cos(angle), std::sin(angle)} : Rotation2D{1.0f, 0.0f};
    return area;
}
Rotation2D* Rotation2D_Normalize(Rotation2D* area, Rotation2D q) {
    *area = Unit(q);
    return area;
}
// A first-order step at right angles to q, brought back to unit length. The turn is the arctangent
// of deltaAngle and not deltaAngle itself: 0.1 turns by about 0.0997, and large steps fall well
// short.
Rotation2D* Rotation2D_Integrate(Rotation2D* area, Rotation2D q, float deltaAngle) {
    *area = Unit({q.cosine - deltaAngle * q.sine, q.sine + deltaAngle * q.cosine});
    return area;
}
// Blends the components, so the angle doesn't move at an even rate. Opposite rotations cancel at t
// = 0.5, where Unit falls back to no rotation; t is not clamped.
Rotation2D* Rotation2D_Nlerp(Rotation2D* area, Rotation2D q, Rotation2D r, float t) {
    const float u = 1.0f - t;
    *area = Unit({u * q.cosine + t * r.cosine, u * q.sine + t * r.sine});
    return area;
}
Rotation2D* Rotation2D_Multiply(Rotation2D* area, Rotation2D q, Rotation2D r) {
    *area = Mul(q, r);
    return area;
}
Rotation2D* Rotation2D_InvMultiply(Rotation2D* area, Rotation2D q, Rotation2D r) {
    *area = InvMul(q, r);
    return area;
}
// Flipping the sine inverts a rotation only if it has unit length.
Rotation2D* Rotation2D_Inverse(Rotation2D* area, Rotation2D q) {
    *area = {q.cosine, -q.sine};
    return area;
}
Vector2f* Rotation2D_RotateVector(Vector2f* area, Rotation2D q, Vector2f v) {
    *area = Rotate(q, v);
    return area;
}
Vector2f* Rotation2D_InvRotateVector(Vector2f* area, Rotation2D q, Vector2f v) {
    *area = InvRotate(q, v);
    return area;
}
Vector2f* Rotation2D_GetXAxis(Vector2f* area, Rotation2D q) {
    *area = {q.cosine, q.sine};
    return area;
}
Vector2f* Rotation2D_GetYAxis(Vector2f* area, Rotation2D q) {
    *area = {-q.sine, q.cosine};
    return area;
}
// b is applied first, then a. The new value is complete before area is written, so area may be a
// or b.
Transform2D* Transform2D_Multiply(Transform2D* area, const Transform2D* a, const Transform2D* b) {
    const Vector2f moved = Transform2D_Apply(*a, b->position);
    *area = {moved, Mul(a->rotation, b->rotation)};
    return area;
}
// Gives b in the frame of a, so multiplying a by the result leads back to b when a's rotation has
// unit length.
Transform2D* Transform2D_InvMultiply(Transform2D* area, const Transform2D* a, const Transform2D* b) {
    const Vector2f seen = Transform2D_ApplyInverse(*a, b->position);
    *area = {seen, InvMul(a->rotation, b->rotation)};
    return area;
}
Transform2D* Transform2D_Inverse(Transform2D* area, const Transform2D* a) {
    // The shift has to be turned back too, not just negated: the inverse of a quarter turn at (5,
    // 0) has position (0, 5), which takes (5, 1) back to (1, 0).
    const Vector2f back = InvRotate(a->rotation, {-a->position.x, -a->position.y});
    *area = {back, {a->rotation.cosine, -a->rotation.sine}};
    return area;
}
Transform2D* Transform2D_FromPositionAngle(Transform2D* area, Vector2f position, float angle) {
    Rotation2D q;
    Rotation2D_FromAngle(&q, angle);
    *area = {position, q};
    return area;
}
// For directions such as normals and velocities: the transform's position is left out.
Vector2f* Transform2D_RotateVector(Vector2f* area, const Transform2D* t, Vector2f v) {
    *area = Rotate(t->rotation, v);
    return area;
}
Vector2f* Transform2D_InvRotateVector(Vector2f* area, const Transform2D* t, Vector2f v) {
    *area = InvRotate(t->rotation, v);
    return area;
}
Vector2f* Vector2_Normalize(Vector2f* area, Vector2f v) {
    // A vector no longer than b2_epsilon, or one whose length overflows, gives (0, 0) and not a
    // unit vector.
    const float length = Vector2_Length(&v);
    *area = length > b2_epsilon && std::isfinite(length) ? Vector2f{v.x / length, v.y / length} : Vector2f{0.0f, 0.0f};
    return area;
}
// t is not clamped, so values outside 0 .. 1 carry on along the line: from (0, 0) to (2, 0), t =
// 1.5 gives (3, 0).
Vector2f* Vector2_Lerp(Vector2f* area, Vector2f a, Vector2f b, float t) {
    *area = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    return area;
}

}  // namespace orrery
