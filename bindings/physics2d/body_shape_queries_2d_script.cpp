/*
 * Script access to the shapes of one body: listing them, testing touches, casting, overlapping and
 * measuring distance. Shape results are gathered in a temporary LabeledArray, copied into the
 * managed array or list, and then freed. Casts into a list run inside a callback given to
 * HitList_Write, while the cast into an array writes straight into the caller's memory. Entry
 * points that take a filter test it for null before the engine is called. The request and exchange
 * calls translate script records to native ones and copy the outcome back.
 */
#include "bindings/physics2d/body_shape_queries_2d_script.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bindings/physics2d/shape_results_2d_script.h"
#include "physics2d/body_component_2d.h"
#include "physics2d/body_shape_queries_2d.h"
#include "physics2d/shape_component_queries_2d.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {
namespace entry {

// Bools arrive as a byte. No entry point here raises: a missing body, space
// or shape answers false, 0 or the default result.

// Attached shapes.
int32_t BodyComponent2D_GetShapeCount(BodyComponent2D* c, uint8_t includeTriggers) {
    return orrery::BodyComponent2D_GetShapeCount(c, Script_BoolArgument(includeTriggers));
}
int32_t BodyComponent2D_GetShapesToArray(BodyComponent2D* c, uint8_t includeTriggers, ScriptObject* array) {
    // An empty array leaves before the temporary is created, so this exit has nothing to free.
    if (ShapeObjectArray_Length(array) == 0) return 0;
    LabeledArray<ShapeComponent2D*> shapes;
    LabeledArray_Init(shapes, kBindingTempLabel);
    BodyComponent2D_CollectShapes(c, &shapes, Script_BoolArgument(includeTriggers));
    // The answer is the number the fill step reports, which need not be the number of shapes
    // collected.
    const int32_t written = ShapeObjectArray_Fill(array, shapes);
    // The temporary is released by hand, so an early return added after LabeledArray_Init must
    // free it as well.
    LabeledArray_Free(shapes);
    return written;
}
int32_t BodyComponent2D_GetShapesToList(BodyComponent2D* c, uint8_t includeTriggers, ScriptObject* list) {
    LabeledArray<ShapeComponent2D*> shapes;
    LabeledArray_Init(shapes, kBindingTempLabel);
    // With a null list the collection is skipped, and the fill step below receives an empty array.
    if (list != nullptr) BodyComponent2D_CollectShapes(c, &shapes, Script_BoolArgument(includeTriggers));
    const int32_t found = ManagedList_FillWithObjects(list, ShapeComponent2D_ManagedType(), shapes);
    LabeledArray_Free(shapes);
    return found;
}

// Touching tests.
bool BodyComponent2D_Touches(BodyComponent2D* c, ShapeComponent2D* shape) {
    return orrery::BodyComponent2D_Touches(c, shape);
}
bool BodyComponent2D_TouchesFiltered(BodyComponent2D* c, ShapeComponent2D* shape,
                                     const QueryFilter2D* filter) {
    // The short circuit keeps a null filter away from the engine and answers false.
    return filter != nullptr && orrery::BodyComponent2D_TouchesFiltered(c, shape, filter);
}
bool BodyComponent2D_AnyShapeTestA(BodyComponent2D* c, uint32_t layerMask) {
    // The mask arrives by value, so there is no null case to handle as there is for the filter
    // form below.
    return orrery::BodyComponent2D_AnyShapeTestA(c, layerMask);
}
bool BodyComponent2D_AnyShapeTestB(BodyComponent2D* c, const QueryFilter2D* filter) {
    return filter != nullptr && orrery::BodyComponent2D_AnyShapeTestB(c, filter);
}

// Casts into a list answer the engine's count; a cast without its filter
// record runs nothing and answers 0.
int32_t BodyComponent2D_CastToList(BodyComponent2D* c, const b2Vec2* direction, float distance, uint8_t flag,
                                   ScriptListRecord* list) {
    // The callback captures by reference, so it is valid only while this function runs. The hits
    // go into the array that HitList_Write supplies, and the engine's count is what the callback
    // returns.
    return HitList_Write<CastHit2D>(list, [&](LabeledArray<CastHit2D>* hits) {
        return orrery::BodyComponent2D_CastToList(c, direction, distance, Script_BoolArgument(flag), hits);
    });
}
int32_t BodyComponent2D_CastAtPoseToList(BodyComponent2D* c, const b2Vec2* position, float angle,
                                         const b2Vec2* direction, float distance, uint8_t flag,
                                         ScriptListRecord* list) {
    return HitList_Write<CastHit2D>(list, [&](LabeledArray<CastHit2D>* hits) {
        // Needs no orrery:: qualifier, because the engine's name differs from that of the wrapper.
        return BodyComponent2D_CastAtPose(c, position, angle, direction, distance, Script_BoolArgument(flag),
                                          hits);
    });
}
int32_t BodyComponent2D_CastFilteredToList(BodyComponent2D* c, const b2Vec2* direction, float distance,
                                           uint8_t flag, const QueryFilter2D* filter,
                                           ScriptListRecord* list) {
    return HitList_Write<CastHit2D>(list, [&](LabeledArray<CastHit2D>* hits) {
        // The test sits inside the callback, so HitList_Write still runs and handles the list for
        // a cast with no hits. Both returns must have the same type, since the callback's return
        // type is deduced from them.
        if (filter == nullptr) return 0;
        return orrery::BodyComponent2D_CastFilteredToList(c, direction, distance, Script_BoolArgument(flag),
                                                          filter, hits);
    });
}
int32_t BodyComponent2D_CastFilteredAtPoseToList(BodyComponent2D* c, const b2Vec2* position, float angle,
                                                 const b2Vec2* direction, float distance, uint8_t flag,
                                                 const QueryFilter2D* filter, ScriptListRecord* list) {
    return HitList_Write<CastHit2D>(list, [&](LabeledArray<CastHit2D>* hits) {
        if (filter == nullptr) return 0;
        return BodyComponent2D_CastFilteredAtPose(c, position, angle, direction, distance,
                                                  Script_BoolArgument(flag), filter, hits);
    });
}
int32_t BodyComponent2D_CastFilteredToArray(BodyComponent2D* c, const b2Vec2* direction, float distance,
                                            uint8_t flag, const QueryFilter2D* filter,
                                            ScriptArraySpan* array) {
    // Both pointers are tested before the span is read, and no temporary exists yet.
    if (array == nullptr || filter == nullptr) return 0;
    // The span's data is taken to be an array of CastHit2D with room for count elements. Hits are
    // written there directly, so the managed element type must match the native layout.
    return BodyComponent2D_CastFilteredToBuffer(c, direction, distance, Script_BoolArgument(flag), filter,
                                                static_cast<CastHit2D*>(array->data), array->count);
}

// Overlap and distance.
int32_t BodyComponent2D_OverlapToArray(BodyComponent2D* c, const QueryFilter2D* filter,
                                       ScriptObject* managed) {
    ScriptObject* array = nullptr;
    // From here on the array is used only through the local slot, not through the raw parameter.
    ScriptSlot_Store(&array, managed);
    const uint32_t length = ShapeObjectArray_Length(array);
    if (length == 0 || filter == nullptr) return 0;
    LabeledArray<ShapeComponent2D*> shapes;
    LabeledArray_Init(shapes, kBindingTempLabel);
    // Sized in advance so that the engine has one slot to write for each element of the managed
    // array.
    LabeledArray_Resize(shapes, length);
    const int32_t count =
        BodyComponent2D_OverlapToBuffer(c, filter, shapes.data, static_cast<int32_t>(length));
    // Cuts the count to the slots that exist before the fill step reads them. With a length of 4,
    // a count of 6 becomes 4, a count of -1 becomes 0, and a count of 2 stays 2, leaving the
    // unused slots out.
    shapes.count = static_cast<uint64_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(length)));
    const int32_t written = ShapeObjectArray_Fill(array, shapes);
    LabeledArray_Free(shapes);
    return written;
}
void BodyComponent2D_Distance(BodyComponent2D* c, ShapeComponent2D* other, SeparationResult2D* out) {
    BodyComponent2D_DistanceToShape(c, other, out);
}
void BodyComponent2D_DistanceAtPoses(BodyComponent2D* c, const b2Vec2* position, float angle,
                                     ShapeComponent2D* other, const b2Vec2* otherPosition, float otherAngle,
                                     SeparationResult2D* out) {
    orrery::BodyComponent2D_DistanceAtPoses(c, position, angle, other, otherPosition, otherAngle, out);
}

// The request goes to the engine in its native form: the managed object
// replaced by the native object it wraps, held in a barriered local first.
void BodyComponent2D_RequestCall(BodyComponent2D* c, const b2Vec2* vector, float value,
                                 const BodyRequest2D* request, BodyRequestResult2D* out) {
    NativeBodyRequest2D native{};
    // Copies every byte that lies before the object field in one step. This holds only while the
    // script and native records share the same layout up to that field, so a field added to one
    // must be added to the other.
    std::memcpy(&native, request, offsetof(NativeBodyRequest2D, object));
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, request->object);
    // A null managed object stays null and is not passed to the conversion.
    native.object = object != nullptr ? ManagedToNativeObject(object) : nullptr;
    native.word2 = request->word2;
    // The size is that of the native flags, so the script record must hold at least as many bytes.
    std::memcpy(native.flags, request->flags, sizeof native.flags);
    BodyRequestResult2D result{};
    // The engine may answer with a pointer to the result to use. If it answers null, the local
    // result is copied out instead, which starts out zeroed.
    BodyRequestResult2D* filled = BodyComponent2D_RequestEngine(c, &result, vector, value, &native);
    *out = filled != nullptr ? *filled : result;
}
// The exchange record's two references pass through barriered stores both
// ways; the 64 bytes are copied as they are.
int32_t BodyComponent2D_ExchangeRecord(BodyComponent2D* c, ShapeGroup2D* record) {
    // The engine works on this local copy, so the script's record is not touched until the call
    // has returned.
    BodyExchangeRecord2D local{};
    ManagedRef_Assign(&local.record.shapeList, &record->shapeList);
    ManagedRef_Assign(&local.record.pointList, &record->pointList);
    local.record.record = record->record;
    // Set only on the local record for the engine call; it is not copied back.
    local.active = 1;
    const int32_t result = BodyComponent2D_ExchangeEngine(c, &local);
    // The copy back happens whatever the engine returned, so the script's record is overwritten
    // even if the result reports a failure.
    ManagedRef_Assign(&record->shapeList, &local.record.shapeList);
    ManagedRef_Assign(&record->pointList, &local.record.pointList);
    record->record = local.record.record;
    return result;
}

// The shape component's flag that lies among these bindings.
bool ShapeComponent2D_GetShapeFlag(ShapeComponent2D* c) { return orrery::ShapeComponent2D_GetShapeFlag(c); }

}  // namespace entry

// Registers the bare name with the address of the wrapper in entry, because the engine has
// functions of the same name.
#define ORRERY_LOCAL_ENTRY_POINT(function) ::orrery::Binding(#function, &entry::function)

const BindingEntry kBindings[] = {
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_GetShapeCount),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_GetShapesToArray),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_GetShapesToList),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_Touches),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_TouchesFiltered),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_AnyShapeTestA),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_AnyShapeTestB),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_CastToList),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_CastAtPoseToList),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_CastFilteredToList),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_CastFilteredAtPoseToList),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_CastFilteredToArray),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_OverlapToArray),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_Distance),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_DistanceAtPoses),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_RequestCall),
    ORRERY_LOCAL_ENTRY_POINT(BodyComponent2D_ExchangeRecord),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetShapeFlag),
};

}  // namespace

BindingTable BodyShapeQueries2DScript_Bindings() { return kBindings; }

// Uses the same array as the function above, so a row added to kBindings reaches both.
void BodyShapeQueries2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
