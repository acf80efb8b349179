// How the 2D query entry points hand shape components and hit records back
// to scripts: wrappers into managed object arrays and lists, and native hit
// arrays appended to a managed list's storage. Script thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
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

}  // namespace orrery
