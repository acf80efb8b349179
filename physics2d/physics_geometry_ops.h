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
