/*
 * Moves 2D shape query results between native arrays and script memory. Found shapes become
 * wrappers stored into a caller's array, a caller's list or a new array, each store going through
 * the write barrier. A shape group is copied in by Hold, its lists are read in place or refilled,
 * and WriteBack copies it out. List access goes through the items array, which can be replaced
 * when a list grows, so the items pointer is read only after the list has been prepared.
 */
#include "bindings/physics2d/shape_results_2d_script.h"

#include <algorithm>

#include "objects/identity/engine_object.h"
#include "physics2d/shape_component_2d.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// The element must lie inside the given array, because the barrier is told that this array owns
// the new reference.
void StoreWrapper(ScriptObject* array, ScriptObject** element, ShapeComponent2D* shape) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, shape);
    GcWriteBarrier(array, element, wrapper);
}

}  // namespace

// The class cache is asked first. A shape class missing there falls back to the engine object
// class, and the result is null only when the builtin classes are missing too or hold none.
ScriptClass* ShapeComponent2D_ManagedType() {
    ScriptClass* klass = ManagedClassCache_ByClassIndex(ShapeComponent2D_Class()->classIndex);
    if (klass == nullptr && ScriptBuiltinClasses != nullptr) klass = ScriptBuiltinClasses->engineObjectClass;
    return klass;
}

uint32_t ShapeObjectArray_Length(ScriptObject* array) {
    return ManagedArray_CheckedLength(array, sizeof(ScriptObject*));
}

int32_t ShapeObjectArray_Fill(ScriptObject* array, const LabeledArray<ShapeComponent2D*>& shapes) {
    // With 5 shapes and an array of 3, n is 3 and two shapes are dropped; with 2 shapes the third
    // element keeps its old content.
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
    // Must run before the items are read below: preparing the list may give it a larger items
    // array, and the barrier needs the one that data points into.
    void* data = ManagedList_PrepareForNative(shapes.count, held, elementClass);
    ScriptObject* items =
        *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(held) + kManagedListItemsOffset);
    auto** elements = static_cast<ScriptObject**>(data);
    for (uint64_t i = 0; i < shapes.count; ++i) StoreWrapper(items, elements + i, shapes.data[i]);
    return static_cast<int32_t>(shapes.count);
}

// The lambda reads the slot again for each element, so the new array has to be in the slot before
// the first element is stored.
ScriptObject** ShapeObjects_NewArray(ScriptObject** slot, LabeledArray<ShapeComponent2D*>* shapes) {
    return ManagedArrayResult(slot, ShapeComponent2D_ManagedType(), shapes,
                              [slot](void* element, ShapeComponent2D* shape) {
                                  StoreWrapper(*slot, static_cast<ScriptObject**>(element), shape);
                              });
}

void ShapeGroup2D_Hold(ShapeGroup2D* group, HeldShapeGroup2D* held) {
    held->group = group;
    // A held group starts as uninitialised stack memory in the exchange, so both slots are nulled
    // before they are assigned as references.
    held->shapeList = nullptr;
    held->pointList = nullptr;
    ManagedRef_Assign(&held->shapeList, &group->shapeList);
    ManagedRef_Assign(&held->pointList, &group->pointList);
    held->record = group->record;
}

// Needs a held group filled by ShapeGroup2D_Hold, since the destination is the group pointer kept
// there.
void ShapeGroup2D_WriteBack(HeldShapeGroup2D* held) {
    ManagedRef_Assign(&held->group->shapeList, &held->shapeList);
    ManagedRef_Assign(&held->group->pointList, &held->pointList);
    held->group->record = held->record;
}

namespace {

template <class T>
ManagedListElements<T> ElementsOf(ScriptObject* list) {
    if (list == nullptr) return {nullptr, 0};
    char* base = reinterpret_cast<char*>(list);
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    const int32_t size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
    if (items == nullptr || size <= 0) return {nullptr, 0};
    const uint32_t length = ManagedArray_CheckedLength(items, sizeof(T));
    // The size is positive here, so the unsigned comparison is exact. A size of 5 over 3 items
    // gives 3, and a size of 2 over 8 items gives 2.
    const int32_t count = static_cast<uint32_t>(size) < length ? size : static_cast<int32_t>(length);
    return {reinterpret_cast<const T*>(ScriptArray_Data(items)), count};
}

// The element classes of the group's lists, as the scripts' assembly
// declares them.
constexpr char kGroupClassImage[] = "Orrery";
constexpr char kGroupClassNamespace[] = "Orrery";
ScriptClass* GroupElementClass(const char* name) {
    return ManagedClass_Require(kGroupClassImage, kGroupClassNamespace, name);
}

// Four values into 4 items need no class, so null is passed on; a fifth value makes the class
// lookup necessary.
template <class T>
void AssignList(ScriptObject* list, const char* elementClass, const LabeledArray<T>* values) {
    if (list == nullptr) return;
    char* base = reinterpret_cast<char*>(list);
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    // The class is asked for only when the items must grow.
    ScriptClass* klass = ManagedArray_CheckedLength(items, sizeof(T)) < values->count
                             ? GroupElementClass(elementClass)
                             : nullptr;
    ManagedList_AssignFromArray(list, klass, values);
}

}  // namespace

ManagedListElements<ShapeRecord2D> ShapeGroup2D_Shapes(const HeldShapeGroup2D& held) {
    return ElementsOf<ShapeRecord2D>(held.shapeList);
}
ManagedListElements<b2Vec2> ShapeGroup2D_Points(const HeldShapeGroup2D& held) {
    return ElementsOf<b2Vec2>(held.pointList);
}
// This is the room in the items array, not the number of points: 2 points in an array of 8 give 8,
// which the exchange reserves for its native array.
uint32_t ShapeGroup2D_PointCapacity(const HeldShapeGroup2D& held) {
    if (held.pointList == nullptr) return 0;
    ScriptObject* items =
        *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(held.pointList) + kManagedListItemsOffset);
    return ManagedArray_CheckedLength(items, sizeof(b2Vec2));
}

void ShapeGroup2D_FillShapeList(ScriptObject* list, const LabeledArray<ShapeRecord2D>* shapes) {
    AssignList(list, "ShapeRecord2D", shapes);
}
// Scripts see Vector2 where native code has b2Vec2. ShapeGroup2D_Points reads the same items in
// place as b2Vec2, so the two layouts must stay identical.
void ManagedList_AssignFromArray8(ScriptObject* list, const LabeledArray<b2Vec2>* points) {
    AssignList(list, "Vector2", points);
}

}  // namespace orrery
