/*
 * Turns native lists of 2D shape components into managed references for scripts. An existing array
 * is filled up to its length, a managed list is prepared for the full result, and a new array is
 * built in the caller's slot. All three paths end in StoreWrapper, which makes the wrapper first
 * and then stores it through the write barrier, so the collector learns of the reference.
 */
#include "bindings/script7/shape_results_2d_script.h"

#include <algorithm>

#include "objects/identity/engine_object.h"
#include "physics2d/shape_component_2d.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

void StoreWrapper(ScriptObject* array, ScriptObject** element, ShapeComponent2D* shape) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, shape);
    GcWriteBarrier(array, element, wrapper);
}

}  // namespace

ScriptClass* ShapeComponent2D_ManagedType() {
    ScriptClass* klass = ManagedClassCache_ByClassIndex(ShapeComponent2D_Class()->classIndex);
    // A shape without a registered class falls back to the general engine object class; with no
    // builtin classes either, the answer stays null.
    if (klass == nullptr && ScriptBuiltinClasses != nullptr) klass = ScriptBuiltinClasses->engineObjectClass;
    return klass;
}

uint32_t ShapeObjectArray_Length(ScriptObject* array) {
    return ManagedArray_CheckedLength(array, sizeof(ScriptObject*));
}

int32_t ShapeObjectArray_Fill(ScriptObject* array, const LabeledArray<ShapeComponent2D*>& shapes) {
    // With 5 shapes and an array of 3, n is 3 and two shapes are left out; with an array of 8,
    // elements 5 to 7 keep their old values.
    const uint64_t n = std::min<uint64_t>(shapes.count, ShapeObjectArray_Length(array));
    auto** elements = reinterpret_cast<ScriptObject**>(n != 0 ? ScriptArray_Data(array) : nullptr);
    for (uint64_t i = 0; i < n; ++i) StoreWrapper(array, elements + i, shapes.data[i]);
    return static_cast<int32_t>(n);
}

int32_t ManagedList_FillWithObjects(ScriptObject* list, ScriptClass* elementClass,
                                    const LabeledArray<ShapeComponent2D*>& shapes) {
    if (list == nullptr) return 0;
    // Held so that a collection while the wrappers are made keeps the list.
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, list);
    void* data = ManagedList_PrepareForNative(shapes.count, held, elementClass);
    // Read after the prepare call, which may replace the items array; the barrier must be given
    // the array that owns the elements.
    ScriptObject* items =
        *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(held) + kManagedListItemsOffset);
    auto** elements = static_cast<ScriptObject**>(data);
    for (uint64_t i = 0; i < shapes.count; ++i) StoreWrapper(items, elements + i, shapes.data[i]);
    return static_cast<int32_t>(shapes.count);
}

ScriptObject** ShapeObjects_NewArray(ScriptObject** slot, LabeledArray<ShapeComponent2D*>* shapes) {
    return ManagedArrayResult(slot, ShapeComponent2D_ManagedType(), shapes,
                              [slot](void* element, ShapeComponent2D* shape) {
                                  // The slot is read at each store because the array does not
                                  // exist yet when the lambda is made.
                                  StoreWrapper(*slot, static_cast<ScriptObject**>(element), shape);
                              });
}

}  // namespace orrery
