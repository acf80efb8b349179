// The geometry values of the handle-based 2D physics interface, as scripts
// lay them out (little-endian 32-bit floats), and the conversions between
// them and the library's shapes.
#pragma once

#include <cmath>
#include <cstdint>

#include <box2d/box2d.h>

#include "core/numeric/numeric_conversions.h"
#include "scripting/binding_2d_values.h"  // Capsule2D: first centre, second centre, radius

namespace orrery {

struct Circle2D {
    Vector2f center;
    float radius;
};
static_assert(sizeof(Circle2D) == 12);
static_assert(sizeof(Capsule2D) == 20);

struct Segment2D {
    Vector2f point1, point2;
};
static_assert(sizeof(Segment2D) == 16);

// A segment of a chain with the points before and after it.
struct ChainSegment2D {
    Segment2D segment;
    Vector2f ghost1, ghost2;
};
static_assert(sizeof(ChainSegment2D) == 32);

inline constexpr int32_t kPolygon2DMaxVertices = 8;
struct Polygon2D {
    Vector2f vertices[kPolygon2DMaxVertices];
    Vector2f normals[kPolygon2DMaxVertices];
    Vector2f centroid;
    float radius;
    int32_t count;
};
static_assert(sizeof(Polygon2D) == 144);

// A run of points in the script's memory.
struct PointChain2D {
    const Vector2f* points;
    int32_t count;
};
static_assert(sizeof(PointChain2D) == 16);

struct Rotation2D {
    float cosine, sine;
};
struct Transform2D {
    Vector2f position;
    Rotation2D rotation;
};
static_assert(sizeof(Transform2D) == 16);
struct Bounds2D {
    Vector2f lower, upper;
};
static_assert(sizeof(Bounds2D) == 16);
struct RotationWithValue2D {
    Rotation2D rotation;
    float value;
};
static_assert(sizeof(RotationWithValue2D) == 12);
// A touching contact: {index + 1; world index; padding; generation}.
struct ContactHandle2D {
    uint32_t index;
    uint16_t world;
    uint16_t padding;
    uint32_t generation;
};
static_assert(sizeof(ContactHandle2D) == 12);

// The smallest box holding both.
inline Bounds2D Bounds2D_Union(const Bounds2D& a, const Bounds2D& b) {
    return {{std::fmin(a.lower.x, b.lower.x), std::fmin(a.lower.y, b.lower.y)},
            {std::fmax(a.upper.x, b.upper.x), std::fmax(a.upper.y, b.upper.y)}};
}

// The validity rules scripts' geometry values are held to before anything
// reaches the library; none logs. The minimum length is the linear slop.
bool Circle2D_IsValid(const Circle2D* circle);
bool Capsule2D_IsValid(const Capsule2D* capsule);
bool ChainSegment2D_IsValid(const ChainSegment2D* segment);
// A null address, fewer than four points or a non-finite point: false.
bool PointChain2D_IsValid(const PointChain2D* chain);
bool Transform2D_IsValid(const Transform2D* transform);
bool Rotation2D_IsValid(Rotation2D rotation);
// Upper not below lower on both axes, both corners finite.
bool Bounds2D_IsValid(const Bounds2D* bounds);
// A rotation of unit length and a finite value.
bool RotationWithValue_IsValid(const RotationWithValue2D* value);
// World index below 128 and a touching contact of that world's slot under
// the handle's generation.
bool ContactHandle_IsValid(const ContactHandle2D* handle);

// The zero polygon unless 3..8 vertices, a finite non-negative radius, a
// finite centroid and valid vertices and normals make a hull the library
// accepts; then the library's polygon of that hull (vertices from the
// rightmost one counter-clockwise, outward edge normals, area centroid)
// with the input radius.
void Polygon2D_Validate(const Polygon2D* polygon, Polygon2D* out);
// Polygons built from boxes, regular outlines, point sets, or other
// polygons moved or scaled; each the library's polygon of the hull (the zero
// polygon for refused values).
// A box of the half extents, through the transform when asked.
Polygon2D* Polygon2D_MakeBox(Polygon2D* area, Vector2f halfExtents, float radius, const Transform2D* transform,
                             uint8_t applyTransform);
// The regular outline with the sides (3..8) inside the circle, its first
// vertex at the angle.
Polygon2D* Polygon2D_MakeRegular(Polygon2D* area, const Circle2D* circle, float angle, const int32_t* sides);
// A box along the rotation, its half length the record's value.
Polygon2D* Polygon2D_MakeOrientedBox(Polygon2D* area, const RotationWithValue2D* axis, float halfHeight,
                                     const Vector2f* center);
Polygon2D* Polygon2D_Transform(Polygon2D* area, const Polygon2D* polygon, const Transform2D* transform);
Polygon2D* Polygon2D_MakeFromPoints(Polygon2D* area, const PointChain2D* points, const float* radius);
// Scaled about the centroid or the origin; the radius scales too.
Polygon2D* Polygon2D_Scale(Polygon2D* area, const Polygon2D* polygon, const float* factor, uint8_t aboutCentroid);
// Turned by the rotation about the centroid or the origin.
Polygon2D* Polygon2D_Rotate(Polygon2D* area, const Polygon2D* polygon, const Rotation2D* rotation,
                            uint8_t aboutCentroid);
// The bounds of the polygon's first count vertices (all of them for a count
// outside 1 .. polygon count) scaled by the record's value, turned by its
// rotation and moved to the position, grown by the margin and, when asked,
// the polygon's radius; zero for refused values.
Bounds2D* Polygon2D_ComputePlacedBounds(Bounds2D* area, const RotationWithValue2D* rotationAndScale,
                                        const Polygon2D* polygon, Vector2f position, float margin,
                                        uint8_t includeRadius, int32_t count);
bool Polygon2D_ContainsPoint(const Polygon2D* polygon, const Vector2f* point);
// A capsule shorter than the linear slop, lengthened about its midpoint
// along its own direction ((0, 1) when it has none), radius kept; a longer
// one copied. Answers the result.
Capsule2D* CapsuleGeometry_EnsureMinLength(const Capsule2D* capsule, Capsule2D* result);

// Points through a transform and back.
Vector2f Transform2D_Apply(const Transform2D& transform, Vector2f point);
Vector2f Transform2D_ApplyInverse(const Transform2D& transform, Vector2f point);

// What the geometry queries take and answer.
struct MassData2D {
    float mass;
    Vector2f center;
    float rotationalInertia;  // about the centre of mass
};
static_assert(sizeof(MassData2D) == 16);
// A ray from the origin along the translation, up to the fraction.
struct RayCastInput2D {
    Vector2f origin;
    Vector2f translation;
    float maxFraction;
};
static_assert(sizeof(RayCastInput2D) == 20);
// A convex shape given by up to eight points and a radius, moved along the
// translation up to the fraction.
struct ShapeCastInput2D {
    Vector2f points[kPolygon2DMaxVertices];
    int32_t count;
    float radius;
    Vector2f translation;
    float maxFraction;
    uint8_t reserved[4];
};
static_assert(sizeof(ShapeCastInput2D) == 88);
// The first touch along a cast: surface point and normal, the fraction of
// the translation, the solver's iterations; hit clear when none (a start
// inside the shape is no hit).
struct CastOutput2D {
    Vector2f normal;
    Vector2f point;
    float fraction;
    int32_t iterations;
    uint8_t hit;
    uint8_t reserved[3];
};
static_assert(sizeof(CastOutput2D) == 28);

// Mass of the shape at the density (zero for invalid values).
MassData2D* Circle2D_ComputeMass(MassData2D* area, const Circle2D* circle, float density);
MassData2D* Capsule2D_ComputeMass(MassData2D* area, const Capsule2D* capsule, float density);
// Bounds of the shape under the transform (zero for invalid values).
Bounds2D* Circle2D_ComputeBounds(Bounds2D* area, const Circle2D* circle, const Transform2D* transform);
Bounds2D* Capsule2D_ComputeBounds(Bounds2D* area, const Capsule2D* capsule, const Transform2D* transform);
Bounds2D* Segment2D_ComputeBounds(Bounds2D* area, const Segment2D* segment, const Transform2D* transform);
Bounds2D* ChainSegment2D_ComputeBounds(Bounds2D* area, const ChainSegment2D* segment, const Transform2D* transform);
Bounds2D* PointChain2D_ComputeBounds(Bounds2D* area, const PointChain2D* chain, const Transform2D* transform);
// The segment's bounds grown by the radius on every side.
Bounds2D* Segment2D_ComputeBoundsWithRadius(Bounds2D* area, const Segment2D* segment, float radius);
bool Circle2D_ContainsPoint(const Circle2D* circle, const Vector2f* point);
bool Capsule2D_ContainsPoint(const Capsule2D* capsule, const Vector2f* point);
float Segment2D_GetLength(const Segment2D* segment);
float Segment2D_DistanceToPoint(const Segment2D* segment, const Vector2f* point);
// The point of the shape nearest the point (the point itself inside it).
Vector2f* Circle2D_ClosestPoint(Vector2f* area, const Circle2D* circle, const Vector2f* point);
Vector2f* Capsule2D_ClosestPoint(Vector2f* area, const Capsule2D* capsule, const Vector2f* point);
Vector2f* Segment2D_ClosestPoint(Vector2f* area, const Segment2D* segment, const Vector2f* point);
Vector2f* ChainSegment2D_ClosestPoint(Vector2f* area, const ChainSegment2D* segment, const Vector2f* point);
Vector2f* PointChain2D_ClosestPoint(Vector2f* area, const PointChain2D* chain, const Vector2f* point);
// Rays and shape casts against the shape; a one-sided segment is hit only
// from its right side (the side its chain's interior faces away from).
CastOutput2D* Circle2D_RayCast(CastOutput2D* area, const Circle2D* circle, const RayCastInput2D* ray);
CastOutput2D* Capsule2D_RayCast(CastOutput2D* area, const Capsule2D* capsule, const RayCastInput2D* ray);
CastOutput2D* Segment2D_RayCast(CastOutput2D* area, const Segment2D* segment, const RayCastInput2D* ray);
CastOutput2D* Segment2D_RayCastSided(CastOutput2D* area, const Segment2D* segment, const RayCastInput2D* ray,
                                     uint8_t oneSided);
CastOutput2D* ChainSegment2D_RayCast(CastOutput2D* area, const ChainSegment2D* segment, const RayCastInput2D* ray,
                                     uint8_t oneSided);
CastOutput2D* PointChain2D_RayCast(CastOutput2D* area, const PointChain2D* chain, const RayCastInput2D* ray,
                                   uint8_t oneSided);
CastOutput2D* Circle2D_ShapeCast(CastOutput2D* area, const Circle2D* circle, const ShapeCastInput2D* cast);
CastOutput2D* Capsule2D_ShapeCast(CastOutput2D* area, const Capsule2D* capsule, const ShapeCastInput2D* cast);
CastOutput2D* Segment2D_ShapeCast(CastOutput2D* area, const Segment2D* segment, const ShapeCastInput2D* cast);
CastOutput2D* ChainSegment2D_ShapeCast(CastOutput2D* area, const ChainSegment2D* segment,
                                       const ShapeCastInput2D* cast);
CastOutput2D* PointChain2D_ShapeCast(CastOutput2D* area, const PointChain2D* chain, const ShapeCastInput2D* cast);

// Rotation and transform math. Rotations are (cosine, sine) pairs; angles
// in radians.
// An angle brought into [-pi, pi].
float Angle_Unwind(float angle);
// The signed shortest turn from a to b.
float Angle_Difference(float a, float b);
float Vector2_Length(const Vector2f* v);
float Vector2_Distance(const Vector2f* a, const Vector2f* b);
bool Vector2_IsNormalized(const Vector2f* v);
float Rotation2D_GetAngle(Rotation2D q);
bool Rotation2D_IsNormalized(Rotation2D q);
bool Vector2_IsValid(Vector2f v);
// The angle of r relative to q.
float Rotation2D_RelativeAngle(Rotation2D q, Rotation2D r);

Rotation2D* Rotation2D_FromAngle(Rotation2D* area, float angle);
// Unit length ((1, 0) for a zero or non-finite rotation).
Rotation2D* Rotation2D_Normalize(Rotation2D* area, Rotation2D q);
// Turned on by the angle (a small-angle step, normalised).
Rotation2D* Rotation2D_Integrate(Rotation2D* area, Rotation2D q, float deltaAngle);
// Normalised linear blend from q (t = 0) to r (t = 1).
Rotation2D* Rotation2D_Nlerp(Rotation2D* area, Rotation2D q, Rotation2D r, float t);
Rotation2D* Rotation2D_Multiply(Rotation2D* area, Rotation2D q, Rotation2D r);
// The inverse of q times r.
Rotation2D* Rotation2D_InvMultiply(Rotation2D* area, Rotation2D q, Rotation2D r);
Rotation2D* Rotation2D_Inverse(Rotation2D* area, Rotation2D q);
Vector2f* Rotation2D_RotateVector(Vector2f* area, Rotation2D q, Vector2f v);
Vector2f* Rotation2D_InvRotateVector(Vector2f* area, Rotation2D q, Vector2f v);
Vector2f* Rotation2D_GetXAxis(Vector2f* area, Rotation2D q);
Vector2f* Rotation2D_GetYAxis(Vector2f* area, Rotation2D q);
// a then b: b's frame given in a's.
Transform2D* Transform2D_Multiply(Transform2D* area, const Transform2D* a, const Transform2D* b);
// b seen from a.
Transform2D* Transform2D_InvMultiply(Transform2D* area, const Transform2D* a, const Transform2D* b);
Transform2D* Transform2D_Inverse(Transform2D* area, const Transform2D* a);
Transform2D* Transform2D_FromPositionAngle(Transform2D* area, Vector2f position, float angle);
Vector2f* Transform2D_RotateVector(Vector2f* area, const Transform2D* t, Vector2f v);
Vector2f* Transform2D_InvRotateVector(Vector2f* area, const Transform2D* t, Vector2f v);
// Unit length ((0, 0) for a vector too short to have a direction).
Vector2f* Vector2_Normalize(Vector2f* area, Vector2f v);
Vector2f* Vector2_Lerp(Vector2f* area, Vector2f a, Vector2f b, float t);

// A script's angular value (radians per second, as the library keeps them)
// in the library's units.
inline float AngularValue_Convert(float value) { return value; }

// Both components finite.
inline bool Vector2f_IsValid(Vector2f v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline b2Vec2 ToB2(Vector2f v) { return {v.x, v.y}; }

// The library shapes of the values; false (nothing built) for values the
// library would refuse: non-finite numbers, negative radii, segments shorter
// than the linear slop, polygons outside 3..8 vertices or without area.
bool Circle2D_ToShape(const Circle2D& circle, b2CircleShape* out);
// The library has no capsule: its outline as an eight-vertex polygon (each
// end cap through four points of its half circle).
bool Capsule2D_ToShape(const Capsule2D& capsule, b2PolygonShape* out);
bool Polygon2D_ToShape(const Polygon2D& polygon, b2PolygonShape* out);
bool Segment2D_ToShape(const Segment2D& segment, b2EdgeShape* out);
bool ChainSegment2D_ToShape(const ChainSegment2D& segment, b2EdgeShape* out);

// Pair queries on plain geometry: the contact manifold of two shapes, each
// placed by its transform (the library's collision routines; a capsule is
// its outline polygon, a chain segment collides from its outer side only).
// The normal points from the first shape to the second; points are in world
// terms, anchors relative to each transform's position; no points (all
// zero) for refused values or shapes apart.
struct ManifoldPoint2D {
    Vector2f point;
    Vector2f anchorA;
    Vector2f anchorB;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    float totalNormalImpulse;
    float normalVelocity;
    uint16_t id;
    uint8_t persisted;
    uint8_t reserved;
};
static_assert(sizeof(ManifoldPoint2D) == 48);
struct Manifold2D {
    ManifoldPoint2D points[2];
    Vector2f normal;
    float rollingImpulse;
    int32_t pointCount;
    uint32_t reserved[2];
};
static_assert(sizeof(Manifold2D) == 120);
Manifold2D* Manifold2D_CollideCircles(Manifold2D* area, const Circle2D* a, const Transform2D* ta, const Circle2D* b,
                                      const Transform2D* tb);
Manifold2D* Manifold2D_CollideCapsuleAndCircle(Manifold2D* area, const Capsule2D* a, const Transform2D* ta,
                                               const Circle2D* b, const Transform2D* tb);
Manifold2D* Manifold2D_CollideCapsules(Manifold2D* area, const Capsule2D* a, const Transform2D* ta, const Capsule2D* b,
                                       const Transform2D* tb);
Manifold2D* Manifold2D_CollidePolygonAndCircle(Manifold2D* area, const Polygon2D* a, const Transform2D* ta,
                                               const Circle2D* b, const Transform2D* tb);
Manifold2D* Manifold2D_CollidePolygonAndCapsule(Manifold2D* area, const Polygon2D* a, const Transform2D* ta,
                                                const Capsule2D* b, const Transform2D* tb);
Manifold2D* Manifold2D_CollidePolygons(Manifold2D* area, const Polygon2D* a, const Transform2D* ta, const Polygon2D* b,
                                       const Transform2D* tb);
Manifold2D* Manifold2D_CollideSegmentAndCircle(Manifold2D* area, const Segment2D* a, const Transform2D* ta,
                                               const Circle2D* b, const Transform2D* tb);
Manifold2D* Manifold2D_CollideSegmentAndCapsule(Manifold2D* area, const Segment2D* a, const Transform2D* ta,
                                                const Capsule2D* b, const Transform2D* tb);
Manifold2D* Manifold2D_CollideSegmentAndPolygon(Manifold2D* area, const Segment2D* a, const Transform2D* ta,
                                                const Polygon2D* b, const Transform2D* tb);
Manifold2D* Manifold2D_CollideChainSegmentAndCircle(Manifold2D* area, const ChainSegment2D* a, const Transform2D* ta,
                                                    const Circle2D* b, const Transform2D* tb);
Manifold2D* Manifold2D_CollideChainSegmentAndCapsule(Manifold2D* area, const ChainSegment2D* a, const Transform2D* ta,
                                                     const Capsule2D* b, const Transform2D* tb);
Manifold2D* Manifold2D_CollideChainSegmentAndPolygon(Manifold2D* area, const ChainSegment2D* a, const Transform2D* ta,
                                                     const Polygon2D* b, const Transform2D* tb);
// The segment's manifold with the capsule, seen from the capsule.
Manifold2D* Manifold2D_CollideCapsuleAndSegment(Manifold2D* area, const Capsule2D* a, const Transform2D* ta,
                                                const Segment2D* b, const Transform2D* tb);

// The nearest points of two segments {p1, q1} and {p2, q2} and where they
// lie along each (0 at p, 1 at q); zero for non-finite points.
struct SegmentPair2D {
    Vector2f p1, q1, p2, q2;
};
static_assert(sizeof(SegmentPair2D) == 32);
struct SegmentDistance2D {
    Vector2f closest1, closest2;
    float fraction1, fraction2;
};
static_assert(sizeof(SegmentDistance2D) == 24);
SegmentDistance2D* SegmentPair2D_Distance(SegmentDistance2D* area, const SegmentPair2D* pair);
// Two convex point sets (up to eight points with a radius), each placed by
// its transform: their distance (with the radii when asked) and nearest
// points, and a cast of the second along a translation against the first.
struct ShapeProxy2D {
    Vector2f points[kPolygon2DMaxVertices];
    int32_t count;
    float radius;
};
static_assert(sizeof(ShapeProxy2D) == 72);
struct DistanceInput2D {
    ShapeProxy2D proxyA, proxyB;
    Transform2D transformA, transformB;
    uint8_t useRadii;
    uint8_t reserved[3];
};
static_assert(sizeof(DistanceInput2D) == 180);
struct DistanceOutput2D {
    Vector2f pointA, pointB;
    Vector2f normal;  // from A to B; zero when they overlap
    float distance;
    int32_t iterations;
    int32_t simplexCount;
};
static_assert(sizeof(DistanceOutput2D) == 36);
DistanceOutput2D* DistanceInput2D_Compute(DistanceOutput2D* area, const DistanceInput2D* input);
struct ShapeCastPairInput2D {
    ShapeProxy2D proxyA, proxyB;
    Transform2D transformA, transformB;
    Vector2f translationB;
    float maxFraction;
    uint8_t reserved[4];
};
static_assert(sizeof(ShapeCastPairInput2D) == 192);
CastOutput2D* ShapeCastPairInput2D_Compute(CastOutput2D* area, const ShapeCastPairInput2D* input);
// The same cast given in three parts: the fixed shape in world terms, the
// moving shape offset by the motion's origin, and the motion's translation
// with its limit.
CastOutput2D* ShapeProxy2D_Cast(CastOutput2D* area, const ShapeProxy2D* fixed, const ShapeProxy2D* moving,
                                const RayCastInput2D* motion);

// The polygon of the points' hull (radius 0) and its area; zero for fewer
// than 3 or more than 8 points, non-finite ones, or no hull.
struct PolygonFit2D {
    Polygon2D polygon;
    float area;
};
static_assert(sizeof(PolygonFit2D) == 148);
PolygonFit2D* PointChain2D_FitPolygon(PolygonFit2D* area, const PointChain2D* points);

// Queries on a child of a library shape placed by the transform: the point
// of the shape nearest the point (the point itself inside it), and a convex
// cast against it, with the same answers as the geometry queries above.
Vector2f* LibraryShape_ClosestPoint(Vector2f* area, const b2Shape& shape, int32_t child, const b2Transform& transform,
                                    const Vector2f* point);
CastOutput2D* LibraryShape_ShapeCast(CastOutput2D* area, const b2Shape& shape, int32_t child,
                                     const b2Transform& transform, const ShapeCastInput2D* cast);

}  // namespace orrery
