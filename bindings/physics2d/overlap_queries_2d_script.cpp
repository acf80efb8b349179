/*
 * Answers script overlap questions for a point, circle, box or capsule with a new managed array of
 * the shapes found. Each entry point wraps its engine query in a lambda; Overlaps supplies the
 * handle value and a native array, runs the lambda and converts what it collected. The circle form
 * looks up the world itself, while the others pass the handle on.
 */
#include "bindings/physics2d/overlap_queries_2d_script.h"

#include <cstdint>

#include "bindings/physics2d/shape_results_2d_script.h"
#include "physics2d/cast_queries_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/world_queries_2d.h"

namespace orrery {
namespace {

// Every shape the engine appends becomes a wrapper of a new managed array,
// in append order; a missing handle gives an empty array.
template <class Query>
ScriptObject* Overlaps(const uint32_t* handle, Query&& query) {
    LabeledArray<ShapeComponent2D*> shapes;
    LabeledArray_Init(shapes, kBindingTempLabel);
    // A null handle is read as 0 and the query still runs, so this case takes the same path as any
    // other handle.
    query(handle != nullptr ? *handle : 0u, &shapes);
    ScriptObject* result = nullptr;
    // The call gives back a pointer to the object pointer. It is read here, while the local result
    // still exists, so the caller receives the object and not the address of a local.
    return *ShapeObjects_NewArray(&result, &shapes);
}

ScriptObject* Query2D_PointOverlapAll(const uint32_t* handle, const b2Vec2* point,
                                      const QueryFilter2D* filter) {
    return Overlaps(handle, [&](uint32_t h, LabeledArray<ShapeComponent2D*>* shapes) {
        WorldOverlap2D_PointAll(h, point, filter, shapes);
    });
}
ScriptObject* Query2D_CircleOverlapAll(const uint32_t* handle, const b2Vec2* centre, float radius,
                                       const QueryFilter2D* filter) {
    return Overlaps(handle, [&](uint32_t h, LabeledArray<ShapeComponent2D*>* shapes) {
        // No sync and no empty test here: the engine form takes the space as
        // it is, missing or not.
        SimSpace2D_CircleOverlapAll(PhysicsWorldManager2D_FindWorld(PhysicsWorldManager2D_Get(), h), centre,
                                    radius, filter, shapes);
    });
}
ScriptObject* Query2D_BoxOverlapAll(const uint32_t* handle, const b2Vec2* centre, const b2Vec2* size,
                                    float angle, const QueryFilter2D* filter) {
    return Overlaps(handle, [&](uint32_t h, LabeledArray<ShapeComponent2D*>* shapes) {
        WorldOverlap2D_BoxAll(h, centre, size, angle, filter, shapes);
    });
}
ScriptObject* Query2D_CapsuleOverlapAll(const uint32_t* handle, const b2Vec2* centre, const b2Vec2* size,
                                        int32_t capsuleDirection, float angle, const QueryFilter2D* filter) {
    return Overlaps(handle, [&](uint32_t h, LabeledArray<ShapeComponent2D*>* shapes) {
        WorldOverlap2D_CapsuleAll(h, centre, size, capsuleDirection, angle, filter, shapes);
    });
}

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Query2D_PointOverlapAll),
    ORRERY_ENTRY_POINT(Query2D_CircleOverlapAll),
    ORRERY_ENTRY_POINT(Query2D_BoxOverlapAll),
    ORRERY_ENTRY_POINT(Query2D_CapsuleOverlapAll),
};

}  // namespace

BindingTable OverlapQueries2DScript_Bindings() { return kBindings; }

void OverlapQueries2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
