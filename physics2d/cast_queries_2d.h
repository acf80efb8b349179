// The all-hits casts a script runs through a 2D physics space: a segment, a
// ray, and a circle, box or capsule swept along a direction, each appending
// every hit to a growable array. A space handle that names nothing, a space
// without a Box2D world, and non-finite probes (NaN or infinite positions,
// directions, distances, sizes, angles) report no hits; the library is never
// handed a NaN.
//
//   LabeledArray<CastHit2D> hits{};
//   LabeledArray_Init(hits, 1);
//   SimSpace2D_LineQueryAll(&handle, &start, &end, &filter, &hits);
//
// The segment query works on a sanitised copy of the caller's filter; the
// other casts hand the caller's filter on as it is. No call changes the
// caller's filter. Script thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include <box2d/box2d.h>

#include "core/containers/labeled_array.h"
#include "physics2d/physics_query_filter.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/world_query_service_2d.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The names the script side gives the filter and the hit record: the same
// records, field for field.
using QueryFilter2D = PhysicsQueryFilter;
using CastHit2D = CastHitRecord;
static_assert(sizeof(QueryFilter2D) == 28);
static_assert(offsetof(QueryFilter2D, flaggedContactsOn) == 0);  // accept triggers
static_assert(offsetof(QueryFilter2D, layerTestOn) == 1);
static_assert(offsetof(QueryFilter2D, rangeFlagA) == 2);
static_assert(offsetof(QueryFilter2D, rangeFlagB) == 3);
static_assert(offsetof(QueryFilter2D, angleTestOn) == 4);
static_assert(offsetof(QueryFilter2D, angleTestInverted) == 5);
static_assert(offsetof(QueryFilter2D, layerMask) == 8);
static_assert(offsetof(QueryFilter2D, rangeMin) == 12);
static_assert(offsetof(QueryFilter2D, rangeMax) == 16);
static_assert(offsetof(QueryFilter2D, minNormalAngle) == 20);
static_assert(offsetof(QueryFilter2D, maxNormalAngle) == 24);
static_assert(sizeof(CastHit2D) == 36);

// What the segment query hands the space: the space, its own sanitised copy
// of the filter, the segment and the array the hits go to.
struct LineQueryCallback2D {
    SimSpace2D* space;
    QueryFilter2D filter;
    uint64_t reserved;
    b2Vec2 start;
    b2Vec2 end;
    LabeledArray<CastHit2D>* hits;
};
// Walks the callback's space and appends the hits its filter accepts;
// returns how many. The physics2d module installs the Box2D walk
// (SimSpace2D_WalkLineQuery); a test swaps it to see what the query was given.
struct LineQuery2DHooks {
    int32_t (*run)(LineQueryCallback2D* callback, int32_t flags) = nullptr;
};
extern HookSlot<LineQuery2DHooks> SimSpace2D_RunLineQuery;
void LineQuery2D_InstallHooks(const LineQuery2DHooks& hooks);
void LineQuery2D_UninstallHooks();
int32_t SimSpace2D_WalkLineQuery(LineQueryCallback2D* callback, int32_t flags);

// The segment from start to end: resolves the handle, answers nothing
// (without bringing the simulation up to date) for no space, no world or an
// empty space, else syncs and runs the line query with a sanitised copy of
// the filter. Returns the hits appended.
int32_t SimSpace2D_LineQueryAll(const uint32_t* spaceHandle, const b2Vec2* start, const b2Vec2* end,
                                const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits);

// The casts. Each accepts a null space; none syncs or tests for an empty
// space; each returns the hits appended.
int32_t SimSpace2D_RayQueryAll(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* direction,
                               float distance, const QueryFilter2D* filter, const void* ignored, bool flag,
                               LabeledArray<CastHit2D>* hits);
int32_t SimSpace2D_SweepCircleAll(SimSpace2D* space, const b2Vec2* origin, float radius,
                                  const b2Vec2* direction, float distance, const QueryFilter2D* filter,
                                  LabeledArray<CastHit2D>* hits);
int32_t SimSpace2D_SweepBoxAll(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* size, float angle,
                               const b2Vec2* direction, float distance, const QueryFilter2D* filter,
                               LabeledArray<CastHit2D>* hits);
int32_t SimSpace2D_SweepCapsuleAll(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* size,
                                   int32_t capsuleDirection, float angle, const b2Vec2* direction,
                                   float distance, const QueryFilter2D* filter,
                                   LabeledArray<CastHit2D>* hits);
int32_t SimSpace2D_MaskedRayAll(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* direction,
                                float distance, int32_t layerMask, LabeledArray<CastHit2D>* hits);

// The ray into a caller's buffer of capacity hits (capacity <= 0: none).
int32_t SimSpace2D_RayQueryLimited(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* direction,
                                   float distance, const QueryFilter2D* filter, const void* ignored, bool flag,
                                   CastHit2D* hits, int32_t capacity);

// The shape's library shapes placed at its body's transform and swept along
// the direction; hits of the shape itself and of its body's other shapes are
// never reported. The two flags are the engine's and change nothing here.
int32_t ShapeComponent2D_CastInSpace(SimSpace2D* space, const b2Transform* bodyTransform,
                                     const ShapeComponent2D* shape, const b2Vec2* direction, float distance,
                                     const QueryFilter2D* filter, bool flag1, bool flag2,
                                     LabeledArray<CastHit2D>* hits);
int32_t ShapeComponent2D_CastInSpaceLimited(SimSpace2D* space, const b2Transform* bodyTransform,
                                            const ShapeComponent2D* shape, const b2Vec2* direction,
                                            float distance, const QueryFilter2D* filter, bool flag1, bool flag2,
                                            CastHit2D* hits, int32_t capacity);
// The order casts report hits in: by fraction, ties kept in order.
inline void CastHits2D_Sort(LabeledArray<CastHit2D>* hits) {
    CastHits_SortByFraction(hits->data, hits->data + hits->count);
}

// Whether the filter's angle test rejects a normal: its angle atan2(y, x) in
// degrees against the filter as it stands (not sanitised first).
bool QueryFilter2D_IsNormalRejected(const QueryFilter2D* filter, const b2Vec2* normal);

}  // namespace orrery
