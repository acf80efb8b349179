// What a 2D shape component answers about the world around it: whether it
// touches another shape, what its shapes would hit swept along a direction,
// what a ray from its position hits, and which shapes it has (as shape
// records and points).
//
//   bool touching = ShapeComponent2D_TouchesFiltered(shape, other, &filter);
//   int32_t n = ShapeComponent2D_CastToBuffer(shape, &down, 5, &filter, false, false, hits, 8);
//
// Queries without a filter use the component's default filter: the
// settings' trigger default, the layer test on the effective collision mask
// and the default range and angle tail. A missing space, shape or partner
// gives false or 0. The buffer forms write at most their length; the list
// forms append. Script thread, between simulation steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include <box2d/b2_math.h>

#include "core/containers/labeled_array.h"
#include "physics2d/cast_queries_2d.h"
#include "physics2d/shape_kinds_2d.h"
#include "physics2d/world_control_2d.h"
#include "physics2d/world_queries_2d.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ScriptObject;

// The range and angle floats every default filter ends with.
inline constexpr DefaultFilterRangesRecord kDefaultFilterTail = DefaultFilterRanges;
inline QueryFilter2D ShapeComponent2D_DefaultFilter(const ShapeComponent2D* component) {
    return ShapeComponent2D_DeriveFilter(component);
}

// A touching pair (state 1 or 4) of the two shapes in one space; null, the
// component itself or another space: false.
inline bool ShapeComponent2D_Touches(ShapeComponent2D* component, ShapeComponent2D* other) {
    return ShapeComponent2D_HasContactWith(component, other);
}
// The same through the filter: layer and shape tests on the other shape, a
// trigger pair exactly when the filter accepts triggers, and with the angle
// test on, one sample whose normal (seen from the component) passes.
inline bool ShapeComponent2D_TouchesFiltered(ShapeComponent2D* component, ShapeComponent2D* other,
                                             const QueryFilter2D* filter) {
    return ShapeComponent2D_HasContactFiltered(component, other, filter);
}
// The one-argument touch tests: any touching pair with a shape on one of
// the layers, and any pair the filter accepts.
inline bool ShapeComponent2D_TouchTestA(ShapeComponent2D* component, uint32_t layerMask) {
    return ShapeComponent2D_HasContactInLayers(component, layerMask);
}
inline bool ShapeComponent2D_TouchTestB(ShapeComponent2D* component, const QueryFilter2D* filter) {
    return ShapeComponent2D_HasAnyContactFiltered(component, filter);
}

// Sweeps: the component's library shapes at its body's transform, swept
// along the direction; 0 without library shapes or space. The buffer form
// also answers 0 for a null buffer or length <= 0.
int32_t ShapeComponent2D_CastToBuffer(const ShapeComponent2D* component, const b2Vec2* direction, float distance,
                                      const QueryFilter2D* filter, bool flag1, bool flag2, CastHit2D* elements,
                                      int32_t length);
int32_t ShapeComponent2D_CastToList(const ShapeComponent2D* component, const b2Vec2* direction, float distance,
                                    bool flag1, bool flag2, LabeledArray<CastHit2D>* hits);
int32_t ShapeComponent2D_CastFilteredToList(const ShapeComponent2D* component, const b2Vec2* direction,
                                            float distance, const QueryFilter2D* filter,
                                            LabeledArray<CastHit2D>* hits, bool flag1, bool flag2);

// Where the component's rays start: its owner's transform applied to
// (offset x, offset y, 0); the offset itself without an owner transform.
b2Vec2 ShapeComponent2D_RayOrigin(const ShapeComponent2D* component);
// Rays from there, never reporting the component itself; 0 without space
// (whether it has library shapes is not asked).
int32_t ShapeComponent2D_RayToBuffer(const ShapeComponent2D* component, const b2Vec2* direction, float distance,
                                     const QueryFilter2D* filter, CastHit2D* elements, int32_t length);
int32_t ShapeComponent2D_RayToList(const ShapeComponent2D* component, const b2Vec2* direction, float distance,
                                   const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits);

// The component's own 64-byte record: the world bounds of its library
// shapes, its offset and counts.
struct ShapeRecord64_2D {
    float lowerX, lowerY, upperX, upperY;  // all zero without library shapes
    float offsetX, offsetY;
    int32_t shapeCount;  // library shapes
    int32_t childCount;  // their children (edges of chains)
    uint8_t reserved[32];
};
static_assert(sizeof(ShapeRecord64_2D) == 64);
void ShapeComponent2D_ReadRecord64Engine(const ShapeComponent2D* component, ShapeRecord64_2D* out);

// The script's shape group: its list of 40-byte shape records, its list of
// 8-byte points and a 64-byte record; the same layout serves the body
// component's exchange record.
struct ShapeGroup2D {
    ScriptObject* shapeList;
    ScriptObject* pointList;
    ShapeRecord64_2D record;
};
static_assert(sizeof(ShapeGroup2D) == 80);
static_assert(offsetof(ShapeGroup2D, pointList) == 8);
static_assert(offsetof(ShapeGroup2D, record) == 16);

// The library shapes from index first on, at most most of them (0: all),
// appended as shape records: circles as kind 0, polygons, edges and chains
// as kind 3 with their points appended, all in the body's frame as the
// library keeps them. Returns the records appended.
int32_t ShapeComponent2D_ReadShapesEngine(const ShapeComponent2D* component, LabeledArray<ShapeRecord2D>* shapes,
                                          LabeledArray<b2Vec2>* points, int32_t first, int32_t most);

// The engine operations behind the remaining shape entry points, whose
// results the engine defines; until it does, each gives an empty result
// (0, no elements, a zeroed record, no entry).
struct ShapeRecord24_2D {
    uint8_t bytes[24];
};
static_assert(sizeof(ShapeRecord24_2D) == 24);
struct ShapeLookupEntry2D {
    EngineObject* object;
};
// Installed by the 2D physics module's start-up with ShapeQuerySteps2D_Defaults();
// a test swaps them through ScopedHooks.
struct ShapeQuerySteps2DHooks {
    int32_t (*query)(const ShapeComponent2D* component, const b2Vec2* vector, float a, int32_t value, float b,
                     const QueryFilter2D* filter, bool flag1, bool flag2,
                     LabeledArray<CastHit2D>* hits) = nullptr;
    ShapeRecord24_2D* (*compute)(const ShapeComponent2D* component, ShapeRecord24_2D* scratch,
                                 LabeledArray<ShapeRecord24_2D>* elements, bool flag1, bool flag2) = nullptr;
    void (*readRecord24)(const ShapeComponent2D* component, ShapeRecord24_2D* out) = nullptr;
    ShapeLookupEntry2D* (*lookup)(const ShapeComponent2D* component, void* scratch, bool flag1, bool flag2,
                                  bool flag3) = nullptr;
};
extern HookSlot<ShapeQuerySteps2DHooks> ShapeComponent2D_QuerySteps;
void ShapeQuerySteps2D_InstallHooks(const ShapeQuerySteps2DHooks& hooks);
void ShapeQuerySteps2D_UninstallHooks();
ShapeQuerySteps2DHooks ShapeQuerySteps2D_Defaults();
inline int32_t ShapeComponent2D_QueryEngine(const ShapeComponent2D* component, const b2Vec2* vector, float a,
                                            int32_t value, float b, const QueryFilter2D* filter, bool flag1,
                                            bool flag2, LabeledArray<CastHit2D>* hits) {
    return ShapeComponent2D_QuerySteps->query(component, vector, a, value, b, filter, flag1, flag2, hits);
}
inline ShapeRecord24_2D* ShapeComponent2D_ComputeEngine(const ShapeComponent2D* component,
                                                        ShapeRecord24_2D* scratch,
                                                        LabeledArray<ShapeRecord24_2D>* elements, bool flag1,
                                                        bool flag2) {
    return ShapeComponent2D_QuerySteps->compute(component, scratch, elements, flag1, flag2);
}
inline void ShapeComponent2D_ReadRecord24Engine(const ShapeComponent2D* component, ShapeRecord24_2D* out) {
    ShapeComponent2D_QuerySteps->readRecord24(component, out);
}
inline ShapeLookupEntry2D* ShapeComponent2D_LookupEngine(const ShapeComponent2D* component, void* scratch,
                                                         bool flag1, bool flag2, bool flag3) {
    return ShapeComponent2D_QuerySteps->lookup(component, scratch, flag1, flag2, flag3);
}

// The body component the component's library shapes belong to (flag:
// also while the component has none yet, through its owner's body).
BodyComponent2D* ShapeComponent2D_FindBodyEngine(const ShapeComponent2D* component, bool flag);
inline bool ShapeComponent2D_GetSupportsGuardedMode(const ShapeComponent2D* component) {
    return component->SupportsGuardedMode() != 0;
}
inline bool ShapeComponent2D_GetShapeFlag(const ShapeComponent2D* component) { return component->shapeFlag != 0; }

}  // namespace orrery
