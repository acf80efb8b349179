// The 2D world queries as scripts reach them: a world named by its 32-bit
// handle (passed by pointer), the world status, the single and caller-sized
// array forms of the six cast kinds, first-object overlaps and the filter
// derived from a collider. The list and managed-object forms wrap these in
// the binding layer. Script thread only.
#pragma once

#include <cstdint>

#include <box2d/box2d.h>

#include "core/containers/labeled_array.h"
#include "physics2d/physics_query_filter.h"
#include "physics2d/world_query_service_2d.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class ShapeComponent2D;
struct PhysicsWorld2D;

// A caller-sized array of hit records.
struct HitArrayView {
    CastHitRecord* data;
    int32_t count;
};

// The default range and angle pair of a derived filter.
struct DefaultFilterRangesRecord {
    float rangeMin, rangeMax, minNormalAngle, maxNormalAngle;
};
inline constexpr DefaultFilterRangesRecord DefaultFilterRanges{-3.402823466e38f, 3.402823466e38f, 0.0f,
                                                               360.0f};

PhysicsWorld2D* PhysicsWorld2D_Resolve(const uint32_t* handle);
bool PhysicsWorld2D_IsValid(const uint32_t* handle);
bool PhysicsWorld2D_IsEmpty(const uint32_t* handle);
int32_t PhysicsWorld2D_GetIntValue(const uint32_t* handle);
float PhysicsWorld2D_GetFloatValue(const uint32_t* handle);

// Kind 1: line.
void WorldQuery2D_LineSingle(const uint32_t* handle, const b2Vec2* start, const b2Vec2* end,
                             const PhysicsQueryFilter* filter, CastHitRecord* out);
int32_t WorldQuery2D_LineArray(const uint32_t* handle, const b2Vec2* start, const b2Vec2* end,
                               const PhysicsQueryFilter* filter, const HitArrayView* results);
// Kind 2: ray.
void WorldQuery2D_RaySingle(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* direction,
                            float distance, const PhysicsQueryFilter* filter, CastHitRecord* out);
int32_t WorldQuery2D_RayArray(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* direction,
                              float distance, const PhysicsQueryFilter* filter, const HitArrayView* results);
// Kind 3: circle.
void WorldQuery2D_CircleSingle(const uint32_t* handle, const b2Vec2* origin, float radius,
                               const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                               CastHitRecord* out);
int32_t WorldQuery2D_CircleArray(const uint32_t* handle, const b2Vec2* origin, float radius,
                                 const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                                 const HitArrayView* results);
// Kind 4: box.
void WorldQuery2D_BoxSingle(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* size, float angle,
                            const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                            CastHitRecord* out);
int32_t WorldQuery2D_BoxArray(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* size, float angle,
                              const b2Vec2* direction, float distance, const PhysicsQueryFilter* filter,
                              const HitArrayView* results);
// Kind 5: capsule.
void WorldQuery2D_CapsuleSingle(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* size,
                                int32_t capsuleDirection, float angle, const b2Vec2* direction,
                                float distance, const PhysicsQueryFilter* filter, CastHitRecord* out);
int32_t WorldQuery2D_CapsuleArray(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* size,
                                  int32_t capsuleDirection, float angle, const b2Vec2* direction,
                                  float distance, const PhysicsQueryFilter* filter,
                                  const HitArrayView* results);
// Kind 6: masked ray; its single form prepares the queries and answers a
// zero record for a missing or empty world without querying.
void WorldQuery2D_MaskedRaySingle(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* direction,
                                  float distance, int32_t layerMask, CastHitRecord* out);
int32_t WorldQuery2D_MaskedRayArray(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* direction,
                                    float distance, int32_t layerMask, const HitArrayView* results);

// First collider overlapping the shape, or null (also for a missing or
// empty world).
ShapeComponent2D* WorldOverlap2D_PointFirstCollider(const uint32_t* handle, const b2Vec2* point,
                                                    const PhysicsQueryFilter* filter);
ShapeComponent2D* WorldOverlap2D_CircleFirstCollider(const uint32_t* handle, const b2Vec2* point,
                                                     float radius, const PhysicsQueryFilter* filter);
ShapeComponent2D* WorldOverlap2D_BoxFirstCollider(const uint32_t* handle, const b2Vec2* point,
                                                  const b2Vec2* size, float angleDegrees,
                                                  const PhysicsQueryFilter* filter);
ShapeComponent2D* WorldOverlap2D_KindFourFirstCollider(const uint32_t* handle, const b2Vec2* point,
                                                       const b2Vec2* size, int32_t capsuleDirection,
                                                       float angleDegrees, const PhysicsQueryFilter* filter);
// Colliders overlapping the circle, at most capacity of them (capacity <= 0:
// none and no query).
int32_t WorldOverlap2D_CollectCircle(const uint32_t* handle, const b2Vec2* origin, float radius,
                                     const PhysicsQueryFilter* filter, int32_t capacity,
                                     LabeledArray<ShapeComponent2D*>* results);

// Every collider overlapping the shape, appended to results (which the
// caller owns); the world is named by its handle value. A missing or empty
// world answers 0 without a query. Angles are in degrees.
int32_t WorldOverlap2D_PointAll(uint32_t handle, const b2Vec2* point, const PhysicsQueryFilter* filter,
                                LabeledArray<ShapeComponent2D*>* results);
int32_t WorldOverlap2D_CircleAll(uint32_t handle, const b2Vec2* point, float radius,
                                 const PhysicsQueryFilter* filter, LabeledArray<ShapeComponent2D*>* results);
int32_t WorldOverlap2D_BoxAll(uint32_t handle, const b2Vec2* point, const b2Vec2* size, float angleDegrees,
                              const PhysicsQueryFilter* filter, LabeledArray<ShapeComponent2D*>* results);
int32_t WorldOverlap2D_CapsuleAll(uint32_t handle, const b2Vec2* point, const b2Vec2* size,
                                  int32_t capsuleDirection, float angleDegrees,
                                  const PhysicsQueryFilter* filter, LabeledArray<ShapeComponent2D*>* results);

// The skin radius of the box an overlap query tests with.
inline constexpr float kPolygonSkin2D = b2_polygonRadius;
// The overlap query's steps by the names the script side uses: the capsule
// record is made (the module's install step sets
// WorldOverlap2D_PrepareKindFour), then run (both replaceable, so a test sees
// what they are handed); the circle form takes a possibly missing space and
// neither syncs nor tests for an empty space.
struct CapsuleOverlap2DHooks {
    void (*make)(WorldOverlap2DContext* context, PhysicsWorld2D* space, const b2Vec2* centre, const b2Vec2* size,
                 int32_t capsuleDirection, float angleRadians, const PhysicsQueryFilter* filter,
                 LabeledArray<ShapeComponent2D*>* results) = nullptr;
};
extern HookSlot<CapsuleOverlap2DHooks> SimSpace2D_MakeCapsuleOverlapQuery;
void CapsuleOverlap2D_InstallHooks(const CapsuleOverlap2DHooks& hooks);
void CapsuleOverlap2D_UninstallHooks();
// Installed by the 2D physics module's start-up with OverlapRun2D_Defaults();
// a test swaps them through ScopedHooks.
struct OverlapRun2DHooks {
    int32_t (*run)(WorldOverlap2DContext* context) = nullptr;
};
extern HookSlot<OverlapRun2DHooks> SimSpace2D_OverlapRun;
void OverlapRun2D_InstallHooks(const OverlapRun2DHooks& hooks);
void OverlapRun2D_UninstallHooks();
OverlapRun2DHooks OverlapRun2D_Defaults();
inline int32_t SimSpace2D_RunOverlapQuery(WorldOverlap2DContext* context) {
    return SimSpace2D_OverlapRun->run(context);
}
inline int32_t SimSpace2D_CircleOverlapAll(PhysicsWorld2D* space, const b2Vec2* centre, float radius,
                                           const PhysicsQueryFilter* filter,
                                           LabeledArray<ShapeComponent2D*>* results) {
    return WorldOverlap2D_ToPointerArray(space, centre, radius, filter, results);
}

// The filter a collider queries with: flagged contacts from the settings,
// the layer test on, and the layers of the owner, the collider and its body.
PhysicsQueryFilter ShapeComponent2D_DeriveFilter(const ShapeComponent2D* collider);
// Colliders of the collider's world that overlap it and pass the filter.
int32_t ShapeComponent2D_OverlapColliders(const ShapeComponent2D* collider, const PhysicsQueryFilter* filter,
                                          LabeledArray<ShapeComponent2D*>* results);

// The same with the collider's shapes placed at the pose (position, angle
// in degrees) instead of where its bodies are.
int32_t ShapeComponent2D_OverlapCollidersAt(const ShapeComponent2D* collider, const b2Vec2* position,
                                            float angleDegrees, const PhysicsQueryFilter* filter,
                                            LabeledArray<ShapeComponent2D*>* results);

}  // namespace orrery
