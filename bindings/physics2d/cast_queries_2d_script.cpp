#include "bindings/physics2d/cast_queries_2d_script.h"

#include <cstdint>

#include "physics2d/cast_queries_2d.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// The space a handle names, or null: a missing handle, or one that names no
// space, reaches the casts as no space and gives no hits.
SimSpace2D* SpaceOf(const uint32_t* handle) {
    return handle != nullptr ? PhysicsService2D_FindSpace(PhysicsWorldManager2D_Get(), *handle) : nullptr;
}

// Runs the cast into a fresh hit array and hands the hits back through the
// script's out record. The engine's count is not used: the array says it. A
// cast without its filter record finds nothing, and a record the write-back
// refuses gets no work done.
template <class Cast>
void AllHits(ScriptOutArray* out, bool hasFilter, Cast&& cast) {
    LabeledArray<CastHit2D> hits;
    LabeledArray_Init(hits, kBindingTempLabel);
    if (out->length >= 0 && hasFilter) cast(&hits);
    OutArrayWriteBack(&hits, out);
}

void Query2D_LineAll(const uint32_t* handle, const b2Vec2* start, const b2Vec2* end,
                     const QueryFilter2D* filter, ScriptOutArray* out) {
    AllHits(out, filter != nullptr, [&](LabeledArray<CastHit2D>* hits) {
        SimSpace2D_LineQueryAll(handle, start, end, filter, hits);
    });
}

void Query2D_RayAll(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* direction, float distance,
                    const QueryFilter2D* filter, ScriptOutArray* out) {
    AllHits(out, filter != nullptr, [&](LabeledArray<CastHit2D>* hits) {
        SimSpace2D_RayQueryAll(SpaceOf(handle), origin, direction, distance, filter, nullptr, false, hits);
    });
}

void Query2D_SweepCircleAll(const uint32_t* handle, const b2Vec2* origin, float radius,
                            const b2Vec2* direction, float distance, const QueryFilter2D* filter,
                            ScriptOutArray* out) {
    AllHits(out, filter != nullptr, [&](LabeledArray<CastHit2D>* hits) {
        SimSpace2D_SweepCircleAll(SpaceOf(handle), origin, radius, direction, distance, filter, hits);
    });
}

void Query2D_SweepBoxAll(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* size, float angle,
                         const b2Vec2* direction, float distance, const QueryFilter2D* filter,
                         ScriptOutArray* out) {
    AllHits(out, filter != nullptr, [&](LabeledArray<CastHit2D>* hits) {
        SimSpace2D_SweepBoxAll(SpaceOf(handle), origin, size, angle, direction, distance, filter, hits);
    });
}

void Query2D_SweepCapsuleAll(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* size,
                             int32_t capsuleDirection, float angle, const b2Vec2* direction, float distance,
                             const QueryFilter2D* filter, ScriptOutArray* out) {
    AllHits(out, filter != nullptr, [&](LabeledArray<CastHit2D>* hits) {
        SimSpace2D_SweepCapsuleAll(SpaceOf(handle), origin, size, capsuleDirection, angle, direction,
                                   distance, filter, hits);
    });
}

void Query2D_MaskedRayAll(const uint32_t* handle, const b2Vec2* origin, const b2Vec2* direction,
                          float distance, int32_t mask, ScriptOutArray* out) {
    AllHits(out, true, [&](LabeledArray<CastHit2D>* hits) {
        SimSpace2D_MaskedRayAll(SpaceOf(handle), origin, direction, distance, mask, hits);
    });
}

// The filter's own methods; the angle tests read the record as it stands.
void QueryFilter2D_Sanitize(QueryFilter2D* filter) { PhysicsQueryFilter_Sanitize(filter); }
bool QueryFilter2D_IsAngleRejected(const QueryFilter2D* filter, float degrees) {
    return RangeAndArc_RejectsAngle(filter, degrees);
}

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Query2D_LineAll),
    ORRERY_ENTRY_POINT(Query2D_RayAll),
    ORRERY_ENTRY_POINT(Query2D_SweepCircleAll),
    ORRERY_ENTRY_POINT(Query2D_SweepBoxAll),
    ORRERY_ENTRY_POINT(Query2D_SweepCapsuleAll),
    ORRERY_ENTRY_POINT(Query2D_MaskedRayAll),
    ORRERY_ENTRY_POINT(QueryFilter2D_Sanitize),
    ORRERY_ENTRY_POINT(QueryFilter2D_IsAngleRejected),
    ORRERY_ENTRY_POINT(QueryFilter2D_IsNormalRejected),
};

}  // namespace

BindingTable CastQueries2DScript_Bindings() { return kBindings; }

void CastQueries2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
