/*
 * Carries 2D query results across to managed code. The cast list forms go through ListForm, which
 * lends the caller's list as a native array of hit records, while the first-object overlaps turn
 * one collider into its managed wrapper. The remaining overlaps collect colliders into a temporary
 * native array through IntoList or IntoArray and then store wrappers into the caller's list or
 * array. Managed objects are held in local slots while this runs, and references are written into
 * them through the write barrier. The scalar settings at the end are plain forwards by index.
 */
#include "bindings/physics2d/physics2d_script.h"

#include <algorithm>

#include "physics2d/shape_component_2d.h"
#include "physics2d/static_settings.h"
#include "physics2d/world_queries_2d.h"
#include "scripting/binding_array.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// The managed list lent as a native array that starts empty; the service
// appends to it, and the records go back into the list.
template <class Call>
int32_t ListForm(const uint32_t* handle, BindingArrayOut* list, Call call) {
    // The array and its flag belong together: BeginWrite receives both by address, and
    // ReleaseWritten later gets the flag as BeginWrite left it. The flag starts at 0 so that it
    // has a defined value before then.
    LabeledArray<CastHitRecord> native;
    uint8_t engaged = 0;
    BindingArray_BeginWrite(&native, &engaged, list->data, list->length, 0);
    // Set before the cast and without looking at its outcome, so a cast that finds nothing still
    // leaves the status at 1.
    list->status = 1;
    // The answer is the cast's own return value, not a count taken from the array. It is kept in a
    // local because the array still has to be handed back and released before returning.
    const int32_t result = call(PhysicsWorld2D_Resolve(handle), &native);
    // The write back must come before the release, since it takes the records from the native
    // array that the next call gives up.
    BindingArray_EndWrite(&native, list, 0);
    BindingArray_ReleaseWritten(native, engaged);
    return result;
}

// The conversion writes its answer through a slot, which starts as null so that it never holds an
// undefined pointer. This is the one place in the file where a collider becomes a managed
// reference.
ScriptObject* WrapperOf(ShapeComponent2D* collider) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, collider);
    return wrapper;
}

}  // namespace

// The lambda captures by reference, which holds for these forms because ListForm runs it before
// returning, while the parameters are still alive. The handle is resolved inside ListForm, so the
// lambda receives the world and not the handle.
int32_t WorldCast2D_LineList(const uint32_t* h, const b2Vec2* s, const b2Vec2* e, const PhysicsQueryFilter* f,
                             BindingArrayOut* list) {
    return ListForm(h, list, [&](PhysicsWorld2D* w, LabeledArray<CastHitRecord>* r) {
        return WorldCast2D_Line_ToList(w, s, e, f, r, false);
    });
}
// The service's parameter order differs from the line cast: here the result array comes last,
// after two extra arguments, while the line cast takes it before its final flag.
int32_t WorldCast2D_RayList(const uint32_t* h, const b2Vec2* o, const b2Vec2* d, float dist,
                            const PhysicsQueryFilter* f, BindingArrayOut* list) {
    return ListForm(h, list, [&](PhysicsWorld2D* w, LabeledArray<CastHitRecord>* r) {
        return WorldCast2D_Ray_ToList(w, o, d, dist, f, nullptr, false, r);
    });
}
int32_t WorldCast2D_CircleList(const uint32_t* h, const b2Vec2* o, float radius, const b2Vec2* d, float dist,
                               const PhysicsQueryFilter* f, BindingArrayOut* list) {
    return ListForm(h, list, [&](PhysicsWorld2D* w, LabeledArray<CastHitRecord>* r) {
        return WorldCast2D_Circle_ToList(w, o, radius, d, dist, f, r);
    });
}
int32_t WorldCast2D_BoxList(const uint32_t* h, const b2Vec2* o, const b2Vec2* size, float angle,
                            const b2Vec2* d, float dist, const PhysicsQueryFilter* f, BindingArrayOut* list) {
    return ListForm(h, list, [&](PhysicsWorld2D* w, LabeledArray<CastHitRecord>* r) {
        return WorldCast2D_Box_ToList(w, o, size, angle, d, dist, f, r);
    });
}
// The parameter cd is the capsule direction declared in the header. It is passed on as a plain
// integer, with no range check at this level.
int32_t WorldCast2D_CapsuleList(const uint32_t* h, const b2Vec2* o, const b2Vec2* size, int32_t cd,
                                float angle, const b2Vec2* d, float dist, const PhysicsQueryFilter* f,
                                BindingArrayOut* list) {
    return ListForm(h, list, [&](PhysicsWorld2D* w, LabeledArray<CastHitRecord>* r) {
        return WorldCast2D_Capsule_ToList(w, o, size, cd, angle, d, dist, f, r);
    });
}
// Takes a bare layer mask where the other list casts take a filter. The mask goes to the service
// as it is; no filter is built from it here.
int32_t WorldCast2D_MaskedRayList(const uint32_t* h, const b2Vec2* o, const b2Vec2* d, float dist,
                                  int32_t mask, BindingArrayOut* list) {
    return ListForm(h, list, [&](PhysicsWorld2D* w, LabeledArray<CastHitRecord>* r) {
        return WorldCast2D_MaskedRay_ToList(w, o, d, dist, mask, r);
    });
}

// The first-object forms pass the handle's address straight to the query, which does its own
// lookup, and answer a single reference. They fill no list or array, so they need neither a
// temporary array nor a rooted argument.
ScriptObject* WorldOverlap2D_PointFirst(const uint32_t* h, const b2Vec2* p, const PhysicsQueryFilter* f) {
    return WrapperOf(WorldOverlap2D_PointFirstCollider(h, p, f));
}
ScriptObject* WorldOverlap2D_CircleFirst(const uint32_t* h, const b2Vec2* p, float radius,
                                         const PhysicsQueryFilter* f) {
    return WrapperOf(WorldOverlap2D_CircleFirstCollider(h, p, radius, f));
}
ScriptObject* WorldOverlap2D_BoxFirst(const uint32_t* h, const b2Vec2* p, const b2Vec2* size, float angle,
                                      const PhysicsQueryFilter* f) {
    return WrapperOf(WorldOverlap2D_BoxFirstCollider(h, p, size, angle, f));
}
ScriptObject* WorldOverlap2D_KindFourFirst(const uint32_t* h, const b2Vec2* p, const b2Vec2* size, int32_t cd,
                                           float angle, const PhysicsQueryFilter* f) {
    return WrapperOf(WorldOverlap2D_KindFourFirstCollider(h, p, size, cd, angle, f));
}

namespace {

// Wrappers of the colliders into a managed list, every store through the barrier.
int32_t FillObjectList(ScriptObject* list, const LabeledArray<ShapeComponent2D*>& colliders) {
    ScriptObject* rooted = nullptr;
    ScriptSlot_Store(&rooted, list);
    // IntoList passes a null list on to here, so this is where that case ends with a count of 0
    // and nothing written.
    if (rooted == nullptr) return 0;
    // The list's fields are reached by byte offset, so the three offsets must match the managed
    // list's layout. Size and version are references into the list itself: assigning to them
    // changes the managed object.
    char* base = reinterpret_cast<char*>(rooted);
    auto* itemsSlot = reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    auto& size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
    auto& version = *reinterpret_cast<int32_t*>(base + kManagedListVersionOffset);
    // The list keeps its size as a signed 32-bit number, so the count is capped to fit it.
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(colliders.count, INT32_MAX));
    ScriptObject* items = nullptr;
    ScriptSlot_Store(&items, *itemsSlot);
    // The items array is replaced only when it is too short, and then by one of exactly n
    // elements. With room for 4 and 6 colliders, a new array of 6 is made. The old elements are
    // not copied, because the loop below writes every index from 0 to n - 1.
    if (ManagedArray_CheckedLength(items, sizeof(ScriptObject*)) < n) {
        ScriptSlot_Store(&items, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                           ScriptBuiltinClasses->engineObjectClass, n));
        // Until this store the new array is known only to the local slot; now the list owns it
        // too.
        GcWriteBarrier(rooted, itemsSlot, items);
    }
    auto** elements = reinterpret_cast<ScriptObject**>(ScriptArray_Data(items));
    for (uint32_t i = 0; i < n; ++i) GcWriteBarrier(items, &elements[i], WrapperOf(colliders.data[i]));
    const uint32_t length = ManagedArray_CheckedLength(items, sizeof(ScriptObject*));
    // Slots the list used before but no longer needs are cleared, so that they don't keep old
    // objects alive. With an old size of 5, room for 8 and 2 colliders, stale is 5 and elements 2,
    // 3 and 4 become null. A negative size counts as 0, and the array's length bounds the loop.
    const uint32_t stale = std::min<uint32_t>(size > 0 ? static_cast<uint32_t>(size) : 0, length);
    for (uint32_t i = n; i < stale; ++i) GcWriteBarrier(items, &elements[i], nullptr);
    // The new size is stored only after stale has been worked out from the old one; the other way
    // round stale could not exceed n and nothing would be cleared.
    size = static_cast<int32_t>(n);
    // A managed list's enumerators compare this number to notice that the list changed under them.
    // It goes up on every fill, even one that stores nothing.
    ++version;
    return static_cast<int32_t>(n);
}

}  // namespace

namespace {

// Wrappers of the first colliders into the rooted managed array, at most its
// length of them, every store through the barrier.
int32_t FillObjectArray(ScriptObject* rooted, const LabeledArray<ShapeComponent2D*>& colliders) {
    // The array keeps its length. Ten colliders into 4 elements store the first 4 and answer 4;
    // three colliders answer 3 and leave the last element as it was, so the caller must go by the
    // count and not by the array's length.
    const uint32_t length = ManagedArray_CheckedLength(rooted, sizeof(ScriptObject*));
    const auto n = static_cast<int32_t>(std::min<uint64_t>(colliders.count, length));
    auto** elements = reinterpret_cast<ScriptObject**>(ScriptArray_Data(rooted));
    for (int32_t i = 0; i < n; ++i) GcWriteBarrier(rooted, &elements[i], WrapperOf(colliders.data[i]));
    return n;
}

// Roots the managed list or array, lets the query fill a native array of
// colliders and stores their wrappers into it.
template <class Query>
int32_t IntoList(ScriptObject* list, Query query) {
    ScriptObject* rooted = nullptr;
    ScriptSlot_Store(&rooted, list);
    LabeledArray<ShapeComponent2D*> colliders;
    LabeledArray_Init(colliders, kBindingTempLabel);
    // With a null list the query is not run at all; the native array stays empty and the fill
    // answers 0.
    if (rooted != nullptr) query(&colliders);
    const int32_t n = FillObjectList(rooted, colliders);
    // Freed only after the fill, which reads the colliders out of it.
    LabeledArray_Free(colliders);
    return n;
}
// Unlike IntoList, this leaves before the native array is set up when there is no room to store
// anything, so that path has nothing to free. Otherwise the query gathers all it finds, and the
// cut to the array's length happens in FillObjectArray.
template <class Query>
int32_t IntoArray(ScriptObject* array, Query query) {
    ScriptObject* rooted = nullptr;
    ScriptSlot_Store(&rooted, array);
    if (ManagedArray_CheckedLength(rooted, sizeof(ScriptObject*)) == 0) return 0;
    LabeledArray<ShapeComponent2D*> colliders;
    LabeledArray_Init(colliders, kBindingTempLabel);
    query(&colliders);
    const int32_t n = FillObjectArray(rooted, colliders);
    LabeledArray_Free(colliders);
    return n;
}

using Colliders = LabeledArray<ShapeComponent2D*>;

}  // namespace

// A null collider adds nothing, yet the list is still filled from the empty result: its size
// becomes 0 and its old elements are cleared, so no earlier results remain in it.
int32_t ShapeComponent2D_QueryWithFilter(ShapeComponent2D* collider, const PhysicsQueryFilter* filter,
                                         ScriptObject* list) {
    return IntoList(list, [&](Colliders* r) {
        if (collider != nullptr) ShapeComponent2D_OverlapColliders(collider, filter, r);
    });
}

// Null is handled before the filter is derived, since that call needs the collider. The empty
// query still goes through IntoList so that the list is emptied just as in the form with a filter.
// The derived filter lives on this stack frame, which suffices because the query finishes within
// the call.
int32_t ShapeComponent2D_QueryWithDerivedFilter(ShapeComponent2D* collider, ScriptObject* list) {
    if (collider == nullptr) return IntoList(list, [](Colliders*) {});
    const PhysicsQueryFilter filter = ShapeComponent2D_DeriveFilter(collider);
    return ShapeComponent2D_QueryWithFilter(collider, &filter, list);
}

// The array is rooted here as well because its length is read before IntoArray takes over. That
// length becomes the capacity given to the query: for an array of 16 the collector is called with
// 16, where the other array forms pass no limit.
int32_t WorldOverlap2D_ToObjectArray(const uint32_t* handle, const b2Vec2* origin, float radius,
                                     const PhysicsQueryFilter* filter, ScriptObject* array) {
    ScriptObject* rooted = nullptr;
    ScriptSlot_Store(&rooted, array);
    const uint32_t length = ManagedArray_CheckedLength(rooted, sizeof(ScriptObject*));
    return IntoArray(rooted, [&](Colliders* native) {
        const int32_t capacity = static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX));
        WorldOverlap2D_CollectCircle(handle, origin, radius, filter, capacity, native);
    });
}

// The handle is read inside the lambda, so it is not dereferenced when IntoList skips the query
// for a null list. The same holds for the forms below, and for the array forms when the array has
// no elements.
int32_t WorldOverlap2D_PointAllList(const uint32_t* h, const b2Vec2* p, const PhysicsQueryFilter* f,
                                    ScriptObject* list) {
    return IntoList(list, [&](Colliders* r) { WorldOverlap2D_PointAll(*h, p, f, r); });
}
int32_t WorldOverlap2D_PointAllArray(const uint32_t* h, const b2Vec2* p, const PhysicsQueryFilter* f,
                                     ScriptObject* array) {
    return IntoArray(array, [&](Colliders* r) { WorldOverlap2D_PointAll(*h, p, f, r); });
}
// The circle's counterpart that fills an array is WorldOverlap2D_ToObjectArray, which also passes
// the query a capacity.
int32_t WorldOverlap2D_CircleAllList(const uint32_t* h, const b2Vec2* p, float radius,
                                     const PhysicsQueryFilter* f, ScriptObject* list) {
    return IntoList(list, [&](Colliders* r) { WorldOverlap2D_CircleAll(*h, p, radius, f, r); });
}
int32_t WorldOverlap2D_BoxAllList(const uint32_t* h, const b2Vec2* p, const b2Vec2* size, float angle,
                                  const PhysicsQueryFilter* f, ScriptObject* list) {
    return IntoList(list, [&](Colliders* r) { WorldOverlap2D_BoxAll(*h, p, size, angle, f, r); });
}
int32_t WorldOverlap2D_BoxAllArray(const uint32_t* h, const b2Vec2* p, const b2Vec2* size, float angle,
                                   const PhysicsQueryFilter* f, ScriptObject* array) {
    return IntoArray(array, [&](Colliders* r) { WorldOverlap2D_BoxAll(*h, p, size, angle, f, r); });
}
int32_t WorldOverlap2D_CapsuleAllList(const uint32_t* h, const b2Vec2* p, const b2Vec2* size, int32_t cd,
                                      float angle, const PhysicsQueryFilter* f, ScriptObject* list) {
    return IntoList(list, [&](Colliders* r) { WorldOverlap2D_CapsuleAll(*h, p, size, cd, angle, f, r); });
}
int32_t WorldOverlap2D_CapsuleAllArray(const uint32_t* h, const b2Vec2* p, const b2Vec2* size, int32_t cd,
                                       float angle, const PhysicsQueryFilter* f, ScriptObject* array) {
    return IntoArray(array, [&](Colliders* r) { WorldOverlap2D_CapsuleAll(*h, p, size, cd, angle, f, r); });
}
// A null collider answers 0 and leaves the array's elements untouched, whereas the list forms
// empty their list in that case.
int32_t ShapeComponent2D_OverlapAllArray(ShapeComponent2D* collider, const PhysicsQueryFilter* filter,
                                         ScriptObject* array) {
    return IntoArray(array, [&](Colliders* r) {
        if (collider != nullptr) ShapeComponent2D_OverlapColliders(collider, filter, r);
    });
}

// The pose comes first in this signature, but the service takes the collider first; keep the two
// orders apart when editing.
int32_t ShapeComponent2D_QueryWithFilter2(const b2Vec2* position, float angle, ShapeComponent2D* collider,
                                          const PhysicsQueryFilter* filter, ScriptObject* list) {
    return IntoList(list, [&](Colliders* r) {
        if (collider != nullptr) ShapeComponent2D_OverlapCollidersAt(collider, position, angle, filter, r);
    });
}
// The filter is derived from the collider alone, so the pose passed in has no influence on it; the
// pose matters only for the overlap itself.
int32_t ShapeComponent2D_QueryWithDerivedFilter2(const b2Vec2* position, float angle,
                                                 ShapeComponent2D* collider, ScriptObject* list) {
    if (collider == nullptr) return IntoList(list, [](Colliders*) {});
    const PhysicsQueryFilter filter = ShapeComponent2D_DeriveFilter(collider);
    return ShapeComponent2D_QueryWithFilter2(position, angle, collider, &filter, list);
}

// The twelve clamped scalars have one entry point pair each.
float StaticSettings_GetFloatSetting1() { return StaticSettings_GetFloatSetting(1); }
// The number in each name is the index passed on, and a getter and its setter must use the same
// one or a script would read back another setting. As the stored value is clamped, the getter may
// answer a different number from the one just set.
void StaticSettings_SetFloatSetting1(float value) { StaticSettings_SetClampedFloat(1, value); }
float StaticSettings_GetFloatSetting2() { return StaticSettings_GetFloatSetting(2); }
void StaticSettings_SetFloatSetting2(float value) { StaticSettings_SetClampedFloat(2, value); }
float StaticSettings_GetFloatSetting3() { return StaticSettings_GetFloatSetting(3); }
void StaticSettings_SetFloatSetting3(float value) { StaticSettings_SetClampedFloat(3, value); }
float StaticSettings_GetFloatSetting4() { return StaticSettings_GetFloatSetting(4); }
void StaticSettings_SetFloatSetting4(float value) { StaticSettings_SetClampedFloat(4, value); }
float StaticSettings_GetFloatSetting5() { return StaticSettings_GetFloatSetting(5); }
void StaticSettings_SetFloatSetting5(float value) { StaticSettings_SetClampedFloat(5, value); }
float StaticSettings_GetFloatSetting6() { return StaticSettings_GetFloatSetting(6); }
void StaticSettings_SetFloatSetting6(float value) { StaticSettings_SetClampedFloat(6, value); }
float StaticSettings_GetFloatSetting7() { return StaticSettings_GetFloatSetting(7); }
void StaticSettings_SetFloatSetting7(float value) { StaticSettings_SetClampedFloat(7, value); }
float StaticSettings_GetFloatSetting8() { return StaticSettings_GetFloatSetting(8); }
void StaticSettings_SetFloatSetting8(float value) { StaticSettings_SetClampedFloat(8, value); }
float StaticSettings_GetFloatSetting9() { return StaticSettings_GetFloatSetting(9); }
void StaticSettings_SetFloatSetting9(float value) { StaticSettings_SetClampedFloat(9, value); }
float StaticSettings_GetFloatSetting10() { return StaticSettings_GetFloatSetting(10); }
void StaticSettings_SetFloatSetting10(float value) { StaticSettings_SetClampedFloat(10, value); }
float StaticSettings_GetFloatSetting11() { return StaticSettings_GetFloatSetting(11); }
void StaticSettings_SetFloatSetting11(float value) { StaticSettings_SetClampedFloat(11, value); }
float StaticSettings_GetFloatSetting12() { return StaticSettings_GetFloatSetting(12); }
void StaticSettings_SetFloatSetting12(float value) { StaticSettings_SetClampedFloat(12, value); }

}  // namespace orrery
