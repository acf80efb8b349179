// The query services of a 2D world over Box2D: casts of six kinds into a
// caller's buffer or a growable array, overlaps that collect colliders, and
// the distance between two colliders. Every cast accepts a null world and
// then reports no hits. Hits are ordered by the fraction of the cast at
// which they occur; a filter's layer and range tests and its flagged
// (sensor) rule decide which colliders count, and its angle test which hit
// normals do (a collider whose every hit normal is rejected is not hit).
//
// Kinds and their arguments after the world:
//   1 line      start, end, filter
//   2 ray       origin, direction, distance, filter, (ignored collider, flag)
//   3 circle    origin, radius, direction, distance, filter
//   4 box       origin, size, angle (degrees), direction, distance, filter
//   5 capsule   origin, size, capsule direction (0 vertical, 1 horizontal), angle, direction, distance,
//   filter 6 masked ray origin, direction, distance, layer mask (no filter)
#pragma once

#include <cstdint>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "core/containers/labeled_array.h"
#include "physics2d/physics_query_filter.h"

namespace orrery {

struct PhysicsWorld2D;
class ShapeComponent2D;

struct CastHitRecord {
    float pointX, pointY;
    float normalX, normalY;
    float distance;
    float fraction;
    int32_t colliderId;  // instance id of the collider hit
    int32_t bodyId;      // instance id of its body component, 0 when none
    uint32_t flags;      // bit 0: the collider is a sensor
};
static_assert(sizeof(CastHitRecord) == 36);

// The degree-to-radian factor of every query angle.
inline constexpr float kQueryDegToRad = 0.017453292519943295f;

int32_t WorldCast2D_Line_ToBuffer(PhysicsWorld2D* world, const b2Vec2* start, const b2Vec2* end,
                                  const PhysicsQueryFilter* filter, CastHitRecord* results, int32_t capacity);
int32_t WorldCast2D_Line_ToList(PhysicsWorld2D* world, const b2Vec2* start, const b2Vec2* end,
                                const PhysicsQueryFilter* filter, LabeledArray<CastHitRecord>* results,
                                bool flag);
int32_t WorldCast2D_Ray_ToBuffer(PhysicsWorld2D* world, const b2Vec2* origin, const b2Vec2* direction,
                                 float distance, const PhysicsQueryFilter* filter, const void* ignored,
                                 bool flag, CastHitRecord* results, int32_t capacity);
int32_t WorldCast2D_Ray_ToList(PhysicsWorld2D* world, const b2Vec2* origin, const b2Vec2* direction,
                               float distance, const PhysicsQueryFilter* filter, const void* ignored,
                               bool flag, LabeledArray<CastHitRecord>* results);
int32_t WorldCast2D_Circle_ToBuffer(PhysicsWorld2D* world, const b2Vec2* origin, float radius,
                                    const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                                    CastHitRecord* results, int32_t capacity);
int32_t WorldCast2D_Circle_ToList(PhysicsWorld2D* world, const b2Vec2* origin, float radius,
                                  const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                                  LabeledArray<CastHitRecord>* results);
int32_t WorldCast2D_Box_ToBuffer(PhysicsWorld2D* world, const b2Vec2* origin, const b2Vec2* size, float angle,
                                 const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                                 CastHitRecord* results, int32_t capacity);
int32_t WorldCast2D_Box_ToList(PhysicsWorld2D* world, const b2Vec2* origin, const b2Vec2* size, float angle,
                               const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                               LabeledArray<CastHitRecord>* results);
int32_t WorldCast2D_Capsule_ToBuffer(PhysicsWorld2D* world, const b2Vec2* origin, const b2Vec2* size,
                                     int32_t capsuleDirection, float angle, const b2Vec2* direction,
                                     float distance, const PhysicsQueryFilter* filter, CastHitRecord* results,
                                     int32_t capacity);
int32_t WorldCast2D_Capsule_ToList(PhysicsWorld2D* world, const b2Vec2* origin, const b2Vec2* size,
                                   int32_t capsuleDirection, float angle, const b2Vec2* direction,
                                   float distance, const PhysicsQueryFilter* filter,
                                   LabeledArray<CastHitRecord>* results);
int32_t WorldCast2D_MaskedRay_ToBuffer(PhysicsWorld2D* world, const b2Vec2* origin, const b2Vec2* direction,
                                       float distance, int32_t layerMask, CastHitRecord* results,
                                       int32_t capacity);
int32_t WorldCast2D_MaskedRay_ToList(PhysicsWorld2D* world, const b2Vec2* origin, const b2Vec2* direction,
                                     float distance, int32_t layerMask, LabeledArray<CastHitRecord>* results);

// The collider's library shapes placed at its body's transform t and swept
// along the direction: every other collider met, each once at its earliest
// hit, the collider's own body's colliders never (kind 7).
int32_t WorldCast2D_Collider_ToBuffer(PhysicsWorld2D* world, const ShapeComponent2D* shape, const b2Transform& t,
                                      const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                                      CastHitRecord* results, int32_t capacity);
int32_t WorldCast2D_Collider_ToList(PhysicsWorld2D* world, const ShapeComponent2D* shape, const b2Transform& t,
                                    const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                                    LabeledArray<CastHitRecord>* results);
// Orders hits by the fraction of the cast, equal fractions keeping their order.
void CastHits_SortByFraction(CastHitRecord* begin, CastHitRecord* end);

// An overlap query: the context kind, the world, the sanitised filter, two
// words the service keeps for itself, the results, and up to two shapes
// (point kind: no shape, the point only).
enum class OverlapKind2D : int32_t { Point = 0, Shape = 1 };
struct WorldOverlap2DContext {
    OverlapKind2D kind;
    PhysicsWorld2D* world;
    PhysicsQueryFilter filter;
    void* reserved[2];
    LabeledArray<ShapeComponent2D*>* results;
    b2Vec2 point;
    b2Transform transform;
    const b2Shape* shapes[2];
    int32_t shapeCount;
    b2CircleShape circle;
    b2PolygonShape polygon;
};
// Fills the context for a capsule (origin, size, capsule direction, angle in
// radians) from the filter: a rounded box of the capsule's radius.
void WorldOverlap2D_PrepareKindFour(WorldOverlap2DContext* context, PhysicsWorld2D* world,
                                    const b2Vec2* origin, const b2Vec2* size, int32_t capsuleDirection,
                                    float angleRadians, const PhysicsQueryFilter* filter,
                                    LabeledArray<ShapeComponent2D*>* results);
// Appends each collider that overlaps the context's shape once; returns the count.
int32_t WorldOverlap2D_Run(WorldOverlap2DContext* context);
// Colliders overlapping the circle (origin, radius) that pass the filter.
int32_t WorldOverlap2D_ToPointerArray(PhysicsWorld2D* world, const b2Vec2* origin, float radius,
                                      const PhysicsQueryFilter* filter,
                                      LabeledArray<ShapeComponent2D*>* results);

inline constexpr float ClosestPointStartDistance = 3.402823466e38f;
// The point nearest q on the shapes that forEachShape hands its visitor
// (every child of each, placed at transform), ties keeping the earlier
// child; q itself when q lies on or in one of them, or when there is none.
template <class ForEachShape>
b2Vec2 ClosestPoint_OfShapes(const b2Vec2& q, const b2Transform& transform, ForEachShape forEachShape) {
    b2CircleShape probe;
    probe.m_radius = 0.0f;
    probe.m_p = q;
    b2DistanceInput input;
    input.proxyA.Set(&probe, 0);
    input.transformA.SetIdentity();
    input.transformB = transform;
    input.useRadii = true;
    float best = ClosestPointStartDistance;
    b2Vec2 result = q;
    bool inside = false;
    forEachShape([&](const b2Shape* shape) {
        // Only chains have more than one child; the type is read without a virtual call.
        const int32 children = shape->GetType() == b2Shape::e_chain ? shape->GetChildCount() : 1;
        for (int32 child = 0; child < children; ++child) {
            input.proxyB.Set(shape, child);
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            if (!(output.distance > 0.0f)) {
                inside = true;
                return false;
            }
            if (output.distance < best) {
                best = output.distance;
                result = output.pointB;
            }
        }
        return true;
    });
    return inside ? q : result;
}

struct ColliderDistanceResult {
    float pointAX, pointAY;  // closest point on A
    float pointBX, pointBY;  // closest point on B
    float normalX, normalY;  // from A towards B
    float distance;
    uint32_t valid;
};
static_assert(sizeof(ColliderDistanceResult) == 32);

// Distance between the closest children of the two colliders at the given
// transforms of their bodies.
void ColliderDistance_Compute(ColliderDistanceResult* out, const ShapeComponent2D* a,
                              const b2Transform& transformA, const ShapeComponent2D* b,
                              const b2Transform& transformB);

}  // namespace orrery
