// How the 2D query entry points hand shape components and hit records back
// to scripts: wrappers into managed object arrays and lists, and native hit
// arrays appended to a managed list's storage. Script thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "physics2d/shape_component_queries_2d.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

class ShapeComponent2D;

// The managed class registered for the shape component (null when the
// runtime registered none).
ScriptClass* ShapeComponent2D_ManagedType();
// Length of a managed array of shape objects (0 for null).
uint32_t ShapeObjectArray_Length(ScriptObject* array);
// The wrappers of the first min(found, array length) shapes stored into the
// array through the write barrier; returns how many.
int32_t ShapeObjectArray_Fill(ScriptObject* array, const LabeledArray<ShapeComponent2D*>& shapes);
// The list holds exactly the wrappers of the shapes (its items grown when
// short); returns how many were found. A null list is left alone.
int32_t ManagedList_FillWithObjects(ScriptObject* list, ScriptClass* elementClass,
                                    const LabeledArray<ShapeComponent2D*>& shapes);
// A new managed array of the shapes' wrappers, in list order, into the slot;
// the native list is freed.
ScriptObject** ShapeObjects_NewArray(ScriptObject** slot, LabeledArray<ShapeComponent2D*>* shapes);

// The list's storage lent to call as a fresh native array of hits (36-byte
// records or their 24-byte twin), emptied before call appends to it; the
// list is written back with the write-back statuses. Returns what call
// answers.
template <class T, class Call>
int32_t HitList_Write(ManagedListBuffer* list, Call&& call) {
    BindingArray<T> binding{};
    binding.out = list;
    if constexpr (sizeof(T) == 36) {
        BindingArray_BeginWrite(&binding, list->data, list->length, list->size);
    } else {
        BindingArray_BeginWrite24(&binding, list->data, list->length, list->size);
    }
    list->status = 1;
    binding.array.count = 0;
    const int32_t result = call(&binding.array);
    BindingArray_EndWrite(&binding);
    return result;
}

// A script's shape group held for one call: its two list references in
// barriered slots the collector sees and a copy of its 64-byte record;
// WriteBack stores all three into the group again.
struct HeldShapeGroup2D {
    ShapeGroup2D* group;
    ScriptObject* shapeList;
    ScriptObject* pointList;
    ShapeRecord64_2D record;
};
void ShapeGroup2D_Hold(ShapeGroup2D* group, HeldShapeGroup2D* held);
void ShapeGroup2D_WriteBack(HeldShapeGroup2D* held);

// The elements a managed list holds, read in place: null and 0 for a null
// list, one without items, or a negative size; never more than its items.
template <class T>
struct ManagedListElements {
    const T* data;
    int32_t count;
};
ManagedListElements<ShapeRecord2D> ShapeGroup2D_Shapes(const HeldShapeGroup2D& held);
ManagedListElements<b2Vec2> ShapeGroup2D_Points(const HeldShapeGroup2D& held);
// Length of the items array of the group's point list (0 without one).
uint32_t ShapeGroup2D_PointCapacity(const HeldShapeGroup2D& held);

// The group's shape list and point list hold exactly the arrays' records and
// points, their items grown when short (a null list is left alone). Raises
// when the runtime does not know the element class a growing list needs.
void ShapeGroup2D_FillShapeList(ScriptObject* list, const LabeledArray<ShapeRecord2D>* shapes);
void ManagedList_AssignFromArray8(ScriptObject* list, const LabeledArray<b2Vec2>* points);

// The shape-group exchange: the group held, a shape array (capacity
// shapeCapacity when nonzero) and a point array (capacity the point list's
// items) under label 1 handed to fill, the group's lists filled from them,
// both freed and the group written back. Returns what fill answers; a null
// group answers 0 and runs nothing.
template <class Fill>
int32_t ShapeGroup2D_Exchange(ShapeGroup2D* group, int32_t shapeCapacity, Fill&& fill) {
    if (group == nullptr) return 0;
    HeldShapeGroup2D held;
    ShapeGroup2D_Hold(group, &held);
    LabeledArray<ShapeRecord2D> shapes;
    LabeledArray_Init(shapes, kBindingTempLabel);
    if (shapeCapacity > 0) LabeledArray_Reserve(shapes, static_cast<uint64_t>(shapeCapacity), false);
    LabeledArray<b2Vec2> points;
    LabeledArray_Init(points, kBindingTempLabel);
    if (const uint32_t capacity = ShapeGroup2D_PointCapacity(held)) LabeledArray_Reserve(points, capacity, false);
    const int32_t result = fill(held, &shapes, &points);
    ShapeGroup2D_FillShapeList(held.shapeList, &shapes);
    ManagedList_AssignFromArray8(held.pointList, &points);
    LabeledArray_Free(shapes);
    LabeledArray_Free(points);
    ShapeGroup2D_WriteBack(&held);
    return result;
}

}  // namespace orrery
