/*
 * Guards the world casts: each cast entry point checks its space and its numbers, answers 0 when
 * they cannot be used, and otherwise hands the work to a WorldCast2D function. The forms ending in
 * All append to a list, the Limited ones fill a buffer up to a capacity. The line query differs in
 * that it finds its space by handle, syncs the service before the query and runs through a hook
 * slot. A last helper tests a hit normal against a filter's angle range.
 */
#include "physics2d/cast_queries_2d.h"

#include <cmath>

#include "physics2d/physics_units_2d.h"

namespace orrery {
namespace {

// Infinity is refused as well as NaN, so a cast with an infinite distance finds nothing; callers
// wanting a long cast must pass a large finite number.
bool Finite(float v) { return std::isfinite(v); }
// A null pointer counts as not finite, so one test covers both and the entry points may
// dereference the vector afterwards.
bool Finite(const b2Vec2* v) { return v != nullptr && std::isfinite(v->x) && std::isfinite(v->y); }
// Sine and cosine are checked for being finite, not for forming a unit rotation.
bool Finite(const b2Transform* t) {
    return t != nullptr && Finite(&t->p) && std::isfinite(t->q.s) && std::isfinite(t->q.c);
}

// The space when it has a Box2D world to walk, else null (no hits).
SimSpace2D* Walkable(SimSpace2D* space) {
    // Callers store the result back in their own space variable, so a single null test covers a
    // missing space and a space without a world.
    return space != nullptr && space->world != nullptr ? space : nullptr;
}

}  // namespace

// SimSpace2D_LineQueryAll does its walk through this slot, so an installed run function receives a
// query that is already checked and sanitized.
ORRERY_HOOK_SLOT(LineQuery2DHooks, SimSpace2D_RunLineQuery, LineQuery2D,
                 ORRERY_HOOK_FIELD(LineQuery2DHooks, run))

int32_t SimSpace2D_WalkLineQuery(LineQueryCallback2D* callback, int32_t) {
    // The callback carries the whole query, including the list that receives the hits; the integer
    // argument is not used.
    return WorldCast2D_Line_ToList(callback->space, &callback->start, &callback->end, &callback->filter,
                                   callback->hits, false);
}

int32_t SimSpace2D_LineQueryAll(const uint32_t* spaceHandle, const b2Vec2* start, const b2Vec2* end,
                                const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits) {
    PhysicsService2D* service = PhysicsWorldManager2D_Get();
    // A null handle is treated like an unknown space and ends in the return below.
    SimSpace2D* space = spaceHandle != nullptr ? PhysicsService2D_FindSpace(service, *spaceHandle) : nullptr;
    if (space == nullptr || space->world == nullptr || SimSpace2D_IsEmpty(space)) return 0;
    // All refusals come before the sync, so a query that cannot find anything does not cause one.
    // The tests also make the dereferences below valid.
    if (!Finite(start) || !Finite(end) || filter == nullptr) return 0;
    PhysicsService2D_SyncBeforeQuery(service);
    // The filter is copied into the callback because sanitizing changes it, and the caller's
    // filter is const.
    LineQueryCallback2D callback{space, *filter, 0, *start, *end, hits};
    PhysicsQueryFilter_Sanitize(&callback.filter);
    return SimSpace2D_RunLineQuery->run(&callback, 0);
}

int32_t SimSpace2D_RayQueryAll(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* direction,
                               float distance, const QueryFilter2D* filter, const void* ignored, bool flag,
                               LabeledArray<CastHit2D>* hits) {
    space = Walkable(space);
    // Only the space and the numbers are checked; the filter, the ignored pointer and the flag go
    // on to the cast as they came.
    if (space == nullptr || !Finite(origin) || !Finite(direction) || !Finite(distance)) return 0;
    return WorldCast2D_Ray_ToList(space, origin, direction, distance, filter, ignored, flag, hits);
}

int32_t SimSpace2D_RayQueryLimited(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* direction,
                                   float distance, const QueryFilter2D* filter, const void* ignored, bool flag,
                                   CastHit2D* hits, int32_t capacity) {
    space = Walkable(space);
    if (space == nullptr || !Finite(origin) || !Finite(direction) || !Finite(distance)) return 0;
    // Makes the same checks as the list form; keeping within capacity is left to the buffer cast.
    return WorldCast2D_Ray_ToBuffer(space, origin, direction, distance, filter, ignored, flag, hits, capacity);
}

int32_t ShapeComponent2D_CastInSpace(SimSpace2D* space, const b2Transform* bodyTransform,
                                     const ShapeComponent2D* shape, const b2Vec2* direction, float distance,
                                     const QueryFilter2D* filter, bool, bool, LabeledArray<CastHit2D>* hits) {
    space = Walkable(space);
    // CastAttached calls this once for each shape of a body and relies on a null space giving 0
    // here. The transform is tested before it is dereferenced in the call below.
    if (space == nullptr || !Finite(bodyTransform) || !Finite(direction) || !Finite(distance)) return 0;
    return WorldCast2D_Collider_ToList(space, shape, *bodyTransform, direction, distance, filter, hits);
}

int32_t ShapeComponent2D_CastInSpaceLimited(SimSpace2D* space, const b2Transform* bodyTransform,
                                            const ShapeComponent2D* shape, const b2Vec2* direction,
                                            float distance, const QueryFilter2D* filter, bool, bool,
                                            CastHit2D* hits, int32_t capacity) {
    space = Walkable(space);
    // A refused cast leaves the buffer untouched, so callers must go by the returned count.
    if (space == nullptr || !Finite(bodyTransform) || !Finite(direction) || !Finite(distance)) return 0;
    return WorldCast2D_Collider_ToBuffer(space, shape, *bodyTransform, direction, distance, filter, hits,
                                         capacity);
}

int32_t SimSpace2D_SweepCircleAll(SimSpace2D* space, const b2Vec2* origin, float radius,
                                  const b2Vec2* direction, float distance, const QueryFilter2D* filter,
                                  LabeledArray<CastHit2D>* hits) {
    space = Walkable(space);
    // The radius only has to be finite; zero and negative values are passed on.
    if (space == nullptr || !Finite(origin) || !Finite(radius) || !Finite(direction) || !Finite(distance))
        return 0;
    return WorldCast2D_Circle_ToList(space, origin, radius, direction, distance, filter, hits);
}

int32_t SimSpace2D_SweepBoxAll(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* size, float angle,
                               const b2Vec2* direction, float distance, const QueryFilter2D* filter,
                               LabeledArray<CastHit2D>* hits) {
    space = Walkable(space);
    // Size and angle are tested too, since a NaN in either would spoil the box's corners even with
    // a good origin.
    if (space == nullptr || !Finite(origin) || !Finite(size) || !Finite(angle) || !Finite(direction) ||
        !Finite(distance))
        return 0;
    return WorldCast2D_Box_ToList(space, origin, size, angle, direction, distance, filter, hits);
}

int32_t SimSpace2D_SweepCapsuleAll(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* size,
                                   int32_t capsuleDirection, float angle, const b2Vec2* direction,
                                   float distance, const QueryFilter2D* filter,
                                   LabeledArray<CastHit2D>* hits) {
    space = Walkable(space);
    if (space == nullptr || !Finite(origin) || !Finite(size) || !Finite(angle) || !Finite(direction) ||
        !Finite(distance))
        return 0;
    // The capsule direction is an integer and goes through without a range check.
    return WorldCast2D_Capsule_ToList(space, origin, size, capsuleDirection, angle, direction, distance,
                                      filter, hits);
}

int32_t SimSpace2D_MaskedRayAll(SimSpace2D* space, const b2Vec2* origin, const b2Vec2* direction,
                                float distance, int32_t layerMask, LabeledArray<CastHit2D>* hits) {
    space = Walkable(space);
    // Takes a plain layer mask in place of a filter, so there is no filter pointer to consider.
    if (space == nullptr || !Finite(origin) || !Finite(direction) || !Finite(distance)) return 0;
    return WorldCast2D_MaskedRay_ToList(space, origin, direction, distance, layerMask, hits);
}

bool QueryFilter2D_IsNormalRejected(const QueryFilter2D* filter, const b2Vec2* normal) {
    // The angle runs from -180 to 180, so a normal of (0, -1) arrives as -90 and not 270; relating
    // that to a range such as 260 to 280 is the job of the filter function. A zero normal reads as
    // 0 degrees.
    const float degrees = std::atan2(normal->y, normal->x) * kRadiansToAngleUnit;
    return PhysicsQueryFilter_IsAngleFiltered(filter, degrees);
}

}  // namespace orrery
