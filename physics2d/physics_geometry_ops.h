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
// A capsule shorter than the linear slop, lengthened about its midpoint
// along its own direction ((0, 1) when it has none), radius kept; a longer
// one copied. Answers the result.
Capsule2D* CapsuleGeometry_EnsureMinLength(const Capsule2D* capsule, Capsule2D* result);

// Points through a transform and back.
Vector2f Transform2D_Apply(const Transform2D& transform, Vector2f point);
Vector2f Transform2D_ApplyInverse(const Transform2D& transform, Vector2f point);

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

}  // namespace orrery
