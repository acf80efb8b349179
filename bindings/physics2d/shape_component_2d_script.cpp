/*
 * Gives scripts the 2D shape component's properties, contact tests, casts and queries as a table
 * of named function addresses. A call goes from the table to a function in the entry namespace,
 * which turns script values (flag bytes, array spans, list records) into native ones, calls the
 * engine, and turns engine objects back into script objects. Where the engine function can take
 * the script's arguments as they are, the entry is just a reference to it. List results are filled
 * inside a callback while the script's list is lent out, and array results go straight into the
 * script's storage.
 */
#include "bindings/physics2d/shape_component_2d_script.h"

#include <algorithm>
#include <cstdint>

#include "bindings/physics2d/shape_results_2d_script.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/shape_component_queries_2d.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {
namespace entry {

// Bools arrive as a byte; records go out through the address given last.

// Properties.
void ShapeComponent2D_SetShapeFlag(ShapeComponent2D* c, uint8_t value) {
    // The orrery:: prefix names the engine function outright. Without it this entry, which has the
    // same name, would be a candidate for the call as well.
    orrery::ShapeComponent2D_SetShapeFlag(c, Script_BoolArgument(value));
}
// The flag is stored as a number, and any value but zero reads as true: a stored 2 answers true
// just as a 1 does.
bool ShapeComponent2D_GetPlainFlag(ShapeComponent2D* c) { return c->plainFlag != 0; }
void ShapeComponent2D_SetPlainFlag(ShapeComponent2D* c, uint8_t value) {
    orrery::ShapeComponent2D_SetPlainFlag(c, Script_BoolArgument(value));
}
// A reference to the engine function, not a wrapper: taking the address of
// entry::ShapeComponent2D_SetGuardedMode yields the engine function's own address. The name must
// still exist in entry, because the table macro looks there for it. Give it a body of its own once
// an argument needs converting.
inline constexpr auto& ShapeComponent2D_SetGuardedMode = orrery::ShapeComponent2D_SetGuardedMode;
inline constexpr auto& ShapeComponent2D_SetModeParameter = orrery::ShapeComponent2D_SetModeParameter;
ScriptObject* ShapeComponent2D_GetAttachedObject(ShapeComponent2D* c) {
    return ObjectResult(c->attachedObject);
}
// Built from a pointer to member, so renaming the field stops the build here and cannot leave the
// getter reading something else.
inline constexpr auto& ShapeComponent2D_GetOffset = RecordGetter<&ShapeComponent2D::offset>;
// Unlike the attached object, which is read from a field, the body is looked up through the engine
// on each call.
ScriptObject* ShapeComponent2D_GetBodyObject(ShapeComponent2D* c) {
    return ObjectResult(ShapeComponent2D_FindBodyEngine(c, true));
}
void ShapeComponent2D_GetRecord64(ShapeComponent2D* c, ShapeRecord64_2D* out) {
    ShapeComponent2D_ReadRecord64Engine(c, out);
}
// The library shapes from index first on (at most most, 0: all) into the
// group's lists, and the component's 64-byte record into the group.
// At most is a bound, not a size: room is taken for no more shapes than the
// component has.
int32_t ShapeComponent2D_GetShapes(ShapeComponent2D* c, ShapeGroup2D* group, int32_t first, int32_t most) {
    // A script asking for at most 1000 shapes of a component that has 3 gets room for 3. The
    // engine still receives the unclamped first and most below, so this line decides the room and
    // not which shapes are read.
    const int32_t room = std::min(most, ShapeComponent2D_ShapeCount(c));
    return ShapeGroup2D_Exchange(group, room, [&](HeldShapeGroup2D& held, LabeledArray<ShapeRecord2D>* shapes,
                                                  LabeledArray<b2Vec2>* points) {
        // Both reads happen inside the callback because held and the two lists are handed out by
        // the exchange. The record goes into the held group, not into the script's group directly,
        // so the exchange has to finish before the script can rely on it.
        const int32_t count = ShapeComponent2D_ReadShapesEngine(c, shapes, points, first, most);
        ShapeComponent2D_ReadRecord64Engine(c, &held.record);
        return count;
    });
}
int32_t ShapeComponent2D_GetShapeCount(ShapeComponent2D* c) { return ShapeComponent2D_ShapeCount(c); }
ScriptObject* ShapeComponent2D_GetLookupObject(ShapeComponent2D* c, uint8_t flag1, uint8_t flag2,
                                               uint8_t flag3) {
    // Working space for the lookup, zeroed first. The entry's object is read before this function
    // returns, so an entry that points into scratch is still valid when it is used.
    uint8_t scratch[64] = {};
    const ShapeLookupEntry2D* entry = ShapeComponent2D_LookupEngine(
        c, scratch, Script_BoolArgument(flag1), Script_BoolArgument(flag2), Script_BoolArgument(flag3));
    // A lookup that finds no entry takes the same path as an entry without an object: both pass
    // null to ObjectResult.
    return ObjectResult(entry != nullptr ? entry->object : nullptr);
}
inline constexpr auto& ShapeComponent2D_GetCountField = FieldGetter<&ShapeComponent2D::countField>;
void ShapeComponent2D_GetRecord24(ShapeComponent2D* c, ShapeRecord24_2D* out) {
    ShapeComponent2D_ReadRecord24Engine(c, out);
}
bool ShapeComponent2D_GetSupportsGuardedMode(ShapeComponent2D* c) {
    return orrery::ShapeComponent2D_GetSupportsGuardedMode(c);
}
void ShapeComponent2D_SetMaterial(ShapeComponent2D* c, EngineObject* material) {
    orrery::ShapeComponent2D_SetMaterial(c, material);
}
inline constexpr auto& ShapeComponent2D_SetIntSetting = orrery::ShapeComponent2D_SetIntSetting;
inline constexpr auto& ShapeComponent2D_GetExcludeMask = RecordGetter<&ShapeComponent2D::excludeMask>;
inline constexpr auto& ShapeComponent2D_SetExcludeMask = orrery::ShapeComponent2D_SetExcludeMask;
inline constexpr auto& ShapeComponent2D_GetIncludeMask = RecordGetter<&ShapeComponent2D::includeMask>;
inline constexpr auto& ShapeComponent2D_SetIncludeMask = orrery::ShapeComponent2D_SetIncludeMask;
inline constexpr auto& ShapeComponent2D_GetMaskC = RecordGetter<&ShapeComponent2D::maskC>;
inline constexpr auto& ShapeComponent2D_SetMaskC = orrery::ShapeComponent2D_SetMaskC;
inline constexpr auto& ShapeComponent2D_GetMaskD = RecordGetter<&ShapeComponent2D::maskD>;
inline constexpr auto& ShapeComponent2D_SetMaskD = orrery::ShapeComponent2D_SetMaskD;
inline constexpr auto& ShapeComponent2D_GetMaskE = RecordGetter<&ShapeComponent2D::maskE>;
// The mask arrives by address while the engine function takes the word itself, hence the wrapper
// in place of a plain reference. The address is read without a test, so it must not be null.
void ShapeComponent2D_SetMaskE(ShapeComponent2D* c, const uint32_t* mask) {
    ShapeComponent2D_SetMaskEEngine(c, *mask);
}
inline constexpr auto& ShapeComponent2D_GetMaskF = RecordGetter<&ShapeComponent2D::maskF>;
inline constexpr auto& ShapeComponent2D_SetMaskF = orrery::ShapeComponent2D_SetMaskF;
float ShapeComponent2D_GetValueA(ShapeComponent2D* c) { return orrery::ShapeComponent2D_GetValueA(c); }
float ShapeComponent2D_GetValueB(ShapeComponent2D* c) { return orrery::ShapeComponent2D_GetValueB(c); }
int32_t ShapeComponent2D_GetModeA(ShapeComponent2D* c) { return orrery::ShapeComponent2D_GetModeA(c); }
int32_t ShapeComponent2D_GetModeB(ShapeComponent2D* c) { return orrery::ShapeComponent2D_GetModeB(c); }
// The mask is asked of the engine and not copied from a field as the mask getters above do. It
// goes out through the address, which must be valid.
void ShapeComponent2D_GetEffectiveMask(ShapeComponent2D* c, uint32_t* out) {
    *out = orrery::ShapeComponent2D_GetEffectiveMask(c);
}

// Queries. A call without its filter record finds nothing.
inline constexpr auto& ShapeComponent2D_Touches = orrery::ShapeComponent2D_Touches;
// The null test comes first and short-circuits: without a filter the engine is not called and the
// answer is false.
bool ShapeComponent2D_TouchesFiltered(ShapeComponent2D* c, ShapeComponent2D* other,
                                      const QueryFilter2D* filter) {
    return filter != nullptr && orrery::ShapeComponent2D_TouchesFiltered(c, other, filter);
}
bool ShapeComponent2D_TouchTest(ShapeComponent2D* c, const QueryFilter2D* filter) {
    return filter != nullptr && ShapeComponent2D_TouchTestB(c, filter);
}
// The hits go straight into the script array's own storage, with the array's element count as the
// limit: an array of 8 offers the engine room for 8 hits. Nothing is allocated here, so a caller
// wanting more must pass a longer array or use a list form.
int32_t ShapeComponent2D_CastToArray(ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                     const QueryFilter2D* filter, uint8_t flag1, uint8_t flag2,
                                     ScriptArraySpan* array) {
    // Returning here leaves the array's elements as they were, so the caller must go by the count
    // of 0 and not by the contents.
    if (array == nullptr || filter == nullptr) return 0;
    return ShapeComponent2D_CastToBuffer(c, direction, distance, filter, Script_BoolArgument(flag1),
                                         Script_BoolArgument(flag2), static_cast<CastHit2D*>(array->data),
                                         array->count);
}
// The list is lent as a native array for the length of the callback, and hits must not be kept
// past it. No filter is passed, so there is no null case to answer.
int32_t ShapeComponent2D_CastToList(ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                    uint8_t flag1, uint8_t flag2, ScriptListRecord* list) {
    return HitList_Write<CastHit2D>(list, [&](LabeledArray<CastHit2D>* hits) {
        return orrery::ShapeComponent2D_CastToList(c, direction, distance, Script_BoolArgument(flag1),
                                                   Script_BoolArgument(flag2), hits);
    });
}
// The list comes before the two flags here, while the other list forms with flags put it after
// them. Script callers pass arguments by position, so the order has to stay.
int32_t ShapeComponent2D_CastFilteredToList(ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                            const QueryFilter2D* filter, ScriptListRecord* list,
                                            uint8_t flag1, uint8_t flag2) {
    return HitList_Write<CastHit2D>(list, [&](LabeledArray<CastHit2D>* hits) {
        // Tested inside the callback, not before it, so the list still goes through HitList_Write
        // with no hits added. The array forms return before touching their array.
        if (filter == nullptr) return 0;
        return orrery::ShapeComponent2D_CastFilteredToList(
            c, direction, distance, filter, hits, Script_BoolArgument(flag1), Script_BoolArgument(flag2));
    });
}
int32_t ShapeComponent2D_QueryToList(ShapeComponent2D* c, const b2Vec2* vector, float a, int32_t value,
                                     float b, uint8_t flag1, uint8_t flag2, ScriptListRecord* list) {
    return HitList_Write<CastHit2D>(list, [&](LabeledArray<CastHit2D>* hits) {
        // Built from the component on every call and kept on the stack, which is enough because
        // the engine call ends before the callback does.
        const QueryFilter2D filter = ShapeComponent2D_DefaultFilter(c);
        return ShapeComponent2D_QueryEngine(c, vector, a, value, b, &filter, Script_BoolArgument(flag1),
                                            Script_BoolArgument(flag2), hits);
    });
}
int32_t ShapeComponent2D_QueryFilteredToList(ShapeComponent2D* c, const b2Vec2* vector, float a,
                                             int32_t value, float b, const QueryFilter2D* filter,
                                             uint8_t flag1, uint8_t flag2, ScriptListRecord* list) {
    return HitList_Write<CastHit2D>(list, [&](LabeledArray<CastHit2D>* hits) {
        // From here on this is the same engine call as in ShapeComponent2D_QueryToList; just the
        // source of the filter differs.
        if (filter == nullptr) return 0;
        return ShapeComponent2D_QueryEngine(c, vector, a, value, b, filter, Script_BoolArgument(flag1),
                                            Script_BoolArgument(flag2), hits);
    });
}
int32_t ShapeComponent2D_RayToArray(ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                    const QueryFilter2D* filter, ScriptArraySpan* array) {
    if (array == nullptr || filter == nullptr) return 0;
    // Same bargain as the array cast: the script's storage is the buffer and its count the limit.
    return ShapeComponent2D_RayToBuffer(c, direction, distance, filter, static_cast<CastHit2D*>(array->data),
                                        array->count);
}
int32_t ShapeComponent2D_RayToList(ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                   const QueryFilter2D* filter, ScriptListRecord* list) {
    return HitList_Write<CastHit2D>(list, [&](LabeledArray<CastHit2D>* hits) {
        if (filter == nullptr) return 0;
        return orrery::ShapeComponent2D_RayToList(c, direction, distance, filter, hits);
    });
}
// The list of 24-byte records is lent to the engine, and its one record
// result copied out.
void ShapeComponent2D_ComputeToList(ShapeComponent2D* c, ScriptListRecord* list, uint8_t flag1, uint8_t flag2,
                                    ShapeRecord24_2D* out) {
    // Declared outside the callback so that the answer outlives it; out is written once the list
    // exchange is over.
    ShapeRecord24_2D result{};
    HitList_Write<ShapeRecord24_2D>(list, [&](LabeledArray<ShapeRecord24_2D>* elements) {
        ShapeRecord24_2D scratch{};
        const ShapeRecord24_2D* filled = ShapeComponent2D_ComputeEngine(
            c, &scratch, elements, Script_BoolArgument(flag1), Script_BoolArgument(flag2));
        // The engine may answer with an address, possibly that of scratch, or with null. The
        // record is copied here because scratch ends with the callback. On null, scratch itself is
        // taken: zeros, unless the engine wrote to it.
        result = filled != nullptr ? *filled : scratch;
        // No count is wanted from this call, and what HitList_Write returns is dropped.
        return 0;
    });
    *out = result;
}

}  // namespace entry

// Makes the script-visible name and the address from one token, so the two cannot drift apart.
// Renaming an entry therefore also changes the name it is bound under.
#define ORRERY_LOCAL_ENTRY_POINT(function) ::orrery::Binding(#function, &entry::function)
// The extra numbers are argument positions counted from 0, the component being 0. The 1 given for
// ShapeComponent2D_GetShapes is its group.
#define ORRERY_LOCAL_ENTRY_POINT_NULL_ADDRESS(function, ...) \
    ::orrery::Binding(#function, &entry::function, ::orrery::NullAddress<__VA_ARGS__>{})

// The entries sit in an unnamed namespace, so other files reach them through this table. A new
// entry needs a row here or neither function below will hand it out.
const BindingEntry kBindings[] = {
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetShapeFlag),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetPlainFlag),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetPlainFlag),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetGuardedMode),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetModeParameter),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetAttachedObject),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetOffset),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetBodyObject),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetRecord64),
    ORRERY_LOCAL_ENTRY_POINT_NULL_ADDRESS(ShapeComponent2D_GetShapes, 1),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetShapeCount),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetLookupObject),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetCountField),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetRecord24),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetSupportsGuardedMode),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetMaterial),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetIntSetting),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetExcludeMask),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetExcludeMask),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetIncludeMask),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetIncludeMask),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetMaskC),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetMaskC),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetMaskD),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetMaskD),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetMaskE),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetMaskE),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetMaskF),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_SetMaskF),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetValueA),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetValueB),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetModeA),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetModeB),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_GetEffectiveMask),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_Touches),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_TouchesFiltered),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_TouchTest),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_CastToArray),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_CastToList),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_CastFilteredToList),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_QueryToList),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_QueryFilteredToList),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_RayToArray),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_RayToList),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_ComputeToList),
};

}  // namespace

// The array has static storage, so a table that refers to it stays valid after the return.
BindingTable ShapeComponent2DScript_Bindings() { return kBindings; }

// Registers the same array that ShapeComponent2DScript_Bindings returns, so both ways of reaching
// the entries agree.
void ShapeComponent2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
