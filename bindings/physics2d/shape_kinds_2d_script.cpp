/*
 * Gives scripts the particular 2D shape components: radius, size-mode and size-radius shapes, edge
 * chains, polygon paths, generated paths and shape lists. Point data crosses through a few helpers
 * at the top: PointsOut and PointsToList carry stored points to the script, while the span and
 * list readers let the engine read a script's points in place. Calls that need checking run as a
 * validator followed by a body, and a refused call answers a fallback value. Shape lists are
 * checked by the engine, which fills a fault record that is raised once the engine has returned.
 * The table at the end binds every entry and tells the binding layer which arguments are arrays,
 * counts or lists.
 */
#include "bindings/physics2d/shape_kinds_2d_script.h"

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bindings/physics2d/shape_results_2d_script.h"
#include "physics2d/path_shapes_2d.h"
#include "physics2d/shape_kinds_2d.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_counts.h"

namespace orrery {
namespace {

// Edge chains and shape lists use b2Vec2 for their points, polygon and generated paths Vector2f.
// The helpers below are instantiated for both, and this stops the build if the two ever differ in
// size.
static_assert(sizeof(b2Vec2) == sizeof(Vector2f));

// Stored points handed back through the script's out record: copied when
// the managed buffer holds them, else pointed at for the runtime to copy
// (status 4 empty, 1 length changed, 2 native elements).
template <class T>
void PointsOut(const T* points, uint64_t count, ScriptOutArray* out) {
    // The view borrows the component's points and copies nothing itself. The const_cast is there
    // because the view's element type is not const; the points are meant to be read through it. A
    // null address forces the count to 0, so a stale count cannot go out with no data behind it.
    LabeledArray<T> view;
    LabeledArray_Init(view, kBindingTempLabel);
    managed_arrays_detail::MakeView(view, const_cast<T*>(points), points != nullptr ? count : 0);
    BindingArray_EndWrite(&view, out, 0);
}
// The list's storage exposed for writing (status 1), the points copied in;
// answers the list's new count.
template <class T>
int32_t PointsToList(const T* points, uint64_t count, ScriptListRecord* list) {
    // Starts zeroed, then remembers the list record, which BindingArray_FinishRecord gets back at
    // the end through binding.out.
    BindingArray<T> binding{};
    binding.out = list;
    const uint64_t n = points != nullptr ? count : 0;
    // Passes the list's room (length), not its size, next to the number of points wanted. A list
    // with size 2 and room 8 that is to take 5 points is described as 8 and 5. After this call the
    // points go to binding.array.data, which need not be the address list->data had before.
    BindingArray_Update(&binding, list->data, list->length, static_cast<int32_t>(n));
    // Skipped for zero points because memcpy must not be given a null address even for zero bytes.
    // Three points of two floats each copy 24 bytes. The copy is bytewise, so T has to stay a
    // plain record.
    if (n != 0) std::memcpy(static_cast<void*>(binding.array.data), points, n * sizeof(T));
    // The status is set before the record is finished, so it is already in place when
    // BindingArray_FinishRecord gets the record.
    list->status = 1;
    // Read before the finishing call, which is handed the array and may change it.
    const auto written = static_cast<int32_t>(binding.array.count);
    BindingArray_FinishRecord(&binding.array, binding.written, binding.out);
    return written;
}
// A script's points seen without copying: the list's or array's elements.
template <class T>
const T* ListPoints(const ScriptListRecord* list) {
    // The list itself must exist, but its data may be null. Use this together with ListCount,
    // which answers 0 in that case, so that the engine sees null with 0 and not null with a
    // length.
    return static_cast<const T*>(list->data);
}
// A list holds its size's items; the record's length is the room its items
// array has, which past the size holds nothing the script added.
int32_t ListCount(const ScriptListRecord* list) {
    // A list without storage counts as empty, whatever its size says; the size check below is not
    // reached.
    if (list->data == nullptr) return 0;
    // With room for 8, a size of 3 answers 3 and a size of 8 is still accepted, while 9 or -1
    // raises. Without the check a bad size would let the engine read past the items array.
    if (list->size < 0 || list->size > list->length) ManagedArray_RaiseBadLength("Point list", list->size, list->length);
    return list->size;
}
// A missing array and an array without data both count as 0, which matches the null that
// SpanPoints gives for them. The count itself is passed on as it stands, negative or not.
int32_t SpanCount(const ScriptArraySpan* array) {
    return array != nullptr && array->data != nullptr ? array->count : 0;
}
// The counterpart of SpanCount: call both on the same span so that address and count agree.
template <class T>
const T* SpanPoints(const ScriptArraySpan* array) {
    return array != nullptr ? static_cast<const T*>(array->data) : nullptr;
}

// Index checks the stored arrays need: a script index outside them raises
// the index error and nothing is read or written.
bool IndexOutside(ScriptError* slot, int32_t index, int32_t bound) {
    // False means the index is good and lets the guarded call go on. With a bound of 3, indices 0
    // to 2 pass while 3 and -1 build the error; with a bound of 0 every index is refused.
    if (index >= 0 && index < bound) return false;
    ScriptError built{};
    Script_MakeIndexOutOfRangeError(&built, "Path index out of range", index, bound);
    return ValidatedCall_Fail(slot, built);
}
// Zero passes, so an empty path or a path count of 0 is a valid request. The text in what begins
// the error message, as in "Path index must not be negative (-1)". There is no upper bound here;
// IndexOutside is the check that has one.
bool Negative(ScriptError* slot, int32_t value, const char* what) {
    if (value >= 0) return false;
    ScriptError built{};
    Script_MakeArgumentError(&built, "%s must not be negative (%d)", what, value);
    return ValidatedCall_Fail(slot, built);
}

// The validator's fault raised into the script as an argument error that
// names it; an empty record raises nothing.
void RaiseShapeListError(const ShapeListError2D& fault) {
    // Stays zeroed when the fault is empty, and that is the error then handed to
    // Script_RaiseIfPending. Callers can therefore pass their fault on without testing it first.
    ScriptError error{};
    if (!ShapeListError2D_IsEmpty(fault)) {
        // The code is cast because the message formats it with %d, which takes an int. The three
        // numbers are the script author's means of finding the bad record, so keep them in the
        // order the text names them.
        Script_MakeArgumentError(&error, "Invalid shape list (fault %d, shape %d, value %d)",
                                 static_cast<int32_t>(fault.code), fault.shapeIndex, fault.value);
    }
    Script_RaiseIfPending(error);
}

namespace entry {

// Radius and size-mode shapes.
void RadiusShapeComponent2D_SetRadius(RadiusShapeComponent2D* c, float radius) {
    orrery::RadiusShapeComponent2D_SetRadius(c, radius);
}
inline constexpr auto& SizeModeShapeComponent2D_GetSize = RecordGetter<&SizeModeShapeComponent2D::size>;
// The size crosses by address in both directions, and the address is handed to the engine
// untouched.
void SizeModeShapeComponent2D_SetSize(SizeModeShapeComponent2D* c, const b2Vec2* size) {
    orrery::SizeModeShapeComponent2D_SetSize(c, size);
}
void SizeModeShapeComponent2D_SetMode(SizeModeShapeComponent2D* c, int32_t mode) {
    orrery::SizeModeShapeComponent2D_SetMode(c, mode);
}

// Edge chains.
void EdgeChainShapeComponent2D_SetRadius(EdgeChainShapeComponent2D* c, float radius) {
    orrery::EdgeChainShapeComponent2D_SetRadius(c, radius);
}
int32_t EdgeChainShapeComponent2D_GetSegmentCount(EdgeChainShapeComponent2D* c) {
    return orrery::EdgeChainShapeComponent2D_GetSegmentCount(c);
}
// The component's own count and storage go to PointsOut, so a chain without points hands back an
// empty result and not an error.
void EdgeChainShapeComponent2D_GetPoints(EdgeChainShapeComponent2D* c, ScriptOutArray* out) {
    PointsOut(c->points.data, c->points.count, out);
}
// A null array reaches the engine as null with 0 points. The engine's answer is dropped because
// this form returns nothing; a script that needs to know whether the points were taken uses the
// list form, which returns it.
void EdgeChainShapeComponent2D_SetPointsFromArray(EdgeChainShapeComponent2D* c,
                                                  const ScriptArraySpan* points) {
    EdgeChain_SetPointsEngine(c, SpanPoints<b2Vec2>(points), SpanCount(points));
}
// Answers the chain's own point count and not what PointsToList reports, unlike the path getters
// further down, which return the number written to the list.
int32_t EdgeChainShapeComponent2D_GetPointsToList(EdgeChainShapeComponent2D* c, ScriptListRecord* list) {
    PointsToList(c->points.data, c->points.count, list);
    return static_cast<int32_t>(c->points.count);
}
// Both helpers run before the engine call, so a list whose size does not fit its room raises
// before the chain is touched. The list's size is used and not its room: size 3 in room for 8 sets
// 3 points.
bool EdgeChainShapeComponent2D_SetPointsFromList(EdgeChainShapeComponent2D* c, ScriptListRecord* list) {
    return EdgeChain_SetPointsEngine(c, ListPoints<b2Vec2>(list), ListCount(list));
}
void EdgeChainShapeComponent2D_SetEndFlagA(EdgeChainShapeComponent2D* c, uint8_t value) {
    orrery::EdgeChainShapeComponent2D_SetEndFlagA(c, Script_BoolArgument(value));
}
bool EdgeChainShapeComponent2D_GetEndFlagB(EdgeChainShapeComponent2D* c) { return c->endFlagB != 0; }
void EdgeChainShapeComponent2D_SetEndFlagB(EdgeChainShapeComponent2D* c, uint8_t value) {
    orrery::EdgeChainShapeComponent2D_SetEndFlagB(c, Script_BoolArgument(value));
}
inline constexpr auto& EdgeChainShapeComponent2D_GetEndVectorA =
    RecordGetter<&EdgeChainShapeComponent2D::endVectorA>;
void EdgeChainShapeComponent2D_SetEndVectorA(EdgeChainShapeComponent2D* c, const b2Vec2* value) {
    orrery::EdgeChainShapeComponent2D_SetEndVectorA(c, value);
}
inline constexpr auto& EdgeChainShapeComponent2D_GetEndVectorB =
    RecordGetter<&EdgeChainShapeComponent2D::endVectorB>;
void EdgeChainShapeComponent2D_SetEndVectorB(EdgeChainShapeComponent2D* c, const b2Vec2* value) {
    orrery::EdgeChainShapeComponent2D_SetEndVectorB(c, value);
}

// Size-radius shapes.
inline constexpr auto& SizeRadiusShapeComponent2D_GetSize = RecordGetter<&SizeRadiusShapeComponent2D::size>;
void SizeRadiusShapeComponent2D_SetSize(SizeRadiusShapeComponent2D* c, const b2Vec2* size) {
    SizeRadius_SetSizeEngine(c, size);
}
inline constexpr auto& SizeRadiusShapeComponent2D_GetRadius =
    FieldGetter<&SizeRadiusShapeComponent2D::radius>;
void SizeRadiusShapeComponent2D_SetRadius(SizeRadiusShapeComponent2D* c, float radius) {
    orrery::SizeRadiusShapeComponent2D_SetRadius(c, radius);
}

// Polygon paths. Negative indices and counts are refused with the argument
// error before anything changes.
bool PolygonPathShapeComponent2D_GetGeneratorFlag(PolygonPathShapeComponent2D* c) {
    return c->generator.flag != 0;
}
void PolygonPathShapeComponent2D_SetGeneratorFlag(PolygonPathShapeComponent2D* c, uint8_t value) {
    orrery::PolygonPathShapeComponent2D_SetGeneratorFlag(c, Script_BoolArgument(value));
}
bool PolygonPathShapeComponent2D_GetPathFlag(PolygonPathShapeComponent2D* c) { return c->pathFlag != 0; }
void PolygonPathShapeComponent2D_SetPathFlag(PolygonPathShapeComponent2D* c, uint8_t value) {
    orrery::PolygonPathShapeComponent2D_SetPathFlag(c, Script_BoolArgument(value));
}
// Not the length of what PolygonPathShapeComponent2D_GetPoints hands back, since that covers just
// the first path. Do not size a buffer for one from the other.
uint64_t PolygonPathShapeComponent2D_GetTotalPointCount(PolygonPathShapeComponent2D* c) {
    return orrery::PolygonPathShapeComponent2D_GetTotalPointCount(c);
}
void PolygonPathShapeComponent2D_GetPoints(PolygonPathShapeComponent2D* c, ScriptOutArray* out) {
    // The count is tested before element 0 is touched, so a shape without paths goes out as an
    // empty array. For paths of 4 and 3 points this hands back the 4 of the first path; the others
    // are read with GetPath and an index.
    const Path2D* first = c->paths.count != 0 ? &c->paths.data[0] : nullptr;
    PointsOut(first != nullptr ? first->data : nullptr, first != nullptr ? first->count : 0, out);
}
void PolygonPathShapeComponent2D_SetPoints(PolygonPathShapeComponent2D* c, const ScriptArraySpan* points) {
    orrery::PolygonPathShapeComponent2D_SetPoints(c, SpanPoints<Vector2f>(points), SpanCount(points));
}
void PolygonPathShapeComponent2D_SetPathCount(PolygonPathShapeComponent2D* c, int32_t count) {
    // Room is taken before the engine changes the count, so a count too large for memory raises an
    // error that names it instead of failing halfway through the change. Zero needs no room. A
    // negative count skips this block as well and is refused by the validator below, so it never
    // reaches the reservation.
    if (count > 0) {
        // Label 0 marks an array that has not been set up. It gets its label before the first
        // reservation, so the storage is taken under that label.
        if (c->paths.label == 0) LabeledArray_Init(c->paths, 1);
        Script_ReserveOrRaise(c->paths, count, "a shape of %d paths");
    }
    // The pattern used through the rest of the entries: the first callable checks and reports into
    // slot, the second does the work, and the last argument is the answer when the check refuses.
    // Anything with an effect belongs in the second.
    ValidatedCall([&](ScriptError* slot) { return Negative(slot, count, "Path count"); },
                  [&] { return orrery::PolygonPathShapeComponent2D_SetPathCount(c, count); }, false);
}
void PolygonPathShapeComponent2D_GetPath(PolygonPathShapeComponent2D* c, int32_t index, ScriptOutArray* out) {
    ValidatedCall([&](ScriptError* slot) { return Negative(slot, index, "Path index"); },
                  [&] {
                      // Starts as null and is set by the engine through its address. Just negative
                      // indices are refused above, so this null is what covers an index for which
                      // the engine sets no path: the script then gets an empty array.
                      const Path2D* path = nullptr;
                      orrery::PolygonPathShapeComponent2D_GetPath(c, index, &path);
                      PointsOut(path != nullptr ? path->data : nullptr, path != nullptr ? path->count : 0,
                                out);
                      // The body has to return a value of the same kind as the fallback; nothing
                      // reads it here.
                      return true;
                  },
                  false);
}
void PolygonPathShapeComponent2D_SetPath(PolygonPathShapeComponent2D* c, int32_t index,
                                         const ScriptArraySpan* points) {
    // SpanCount is taken twice from the same span, once to be checked and once to be passed on. A
    // null array counts as 0 points, which passes the check and reaches the engine as null with 0.
    ValidatedCall([&](ScriptError* slot) { return Negative(slot, SpanCount(points), "Point count"); },
                  [&] {
                      return orrery::PolygonPathShapeComponent2D_SetPath(
                          c, index, SpanPoints<Vector2f>(points), SpanCount(points));
                  },
                  false);
}
// Answers the number of points written to the list, or 0 when the index is refused. A path left
// null also writes 0 points, so 0 alone does not tell an empty path from one that was not found.
int32_t PolygonPathShapeComponent2D_GetPathToList(PolygonPathShapeComponent2D* c, int32_t index,
                                                  ScriptListRecord* list) {
    return ValidatedCall([&](ScriptError* slot) { return Negative(slot, index, "Path index"); },
                         [&] {
                             const Path2D* path = nullptr;
                             orrery::PolygonPathShapeComponent2D_GetPath(c, index, &path);
                             return PointsToList(path != nullptr ? path->data : nullptr,
                                                 path != nullptr ? path->count : 0, list);
                         },
                         0);
}
void PolygonPathShapeComponent2D_SetPathFromList(PolygonPathShapeComponent2D* c, int32_t index,
                                                 ScriptListRecord* list) {
    // ListCount runs inside the validator first, so a size that does not fit the room raises
    // before the path is changed.
    ValidatedCall([&](ScriptError* slot) { return Negative(slot, ListCount(list), "Point count"); },
                  [&] {
                      return orrery::PolygonPathShapeComponent2D_SetPath(c, index, ListPoints<Vector2f>(list),
                                                                         ListCount(list));
                  },
                  false);
}
// The scale and centre are read through their addresses without a test, so both must be given. The
// engine answers false when it refuses, and that becomes an error naming the number of sides;
// without this the script would see nothing happen and no reason why.
void PolygonPathShapeComponent2D_MakeRegular(PolygonPathShapeComponent2D* c, int32_t sides,
                                             const Vector2f* scale, const Vector2f* centre, uint8_t rebuild) {
    if (!orrery::PolygonPathShapeComponent2D_MakeRegular(c, sides, *scale, *centre, Script_BoolArgument(rebuild)))
        Script_RaiseRefusedCount("a regular polygon of %d sides", sides);
}
int32_t ShapeComponent2D_QueryWithObject(ShapeComponent2D* c, EngineObject* object, const void* valueA,
                                         const void* valueB, uint8_t flag1, uint8_t flag2, uint8_t flag3) {
    // A missing object becomes id 0 and the query still runs. The engine gets the address of this
    // local, which is valid for the length of the call.
    const int32_t id = object != nullptr ? object->instanceId : 0;
    // The two value addresses are passed through untyped and unread, so their layout is a matter
    // between the script and the engine. A change to either side has to be matched on the other.
    return ShapeComponent2D_ObjectQueryEngine(c, &id, valueA, valueB, Script_NormaliseBool(flag1),
                                              Script_NormaliseBool(flag2), Script_NormaliseBool(flag3));
}

// Generated paths: indices are checked against the generated path count.
inline constexpr auto& GeneratedPathShapeComponent2D_GetGenerationMode =
    FieldGetter<&GeneratedPathShapeComponent2D::generationMode>;
void GeneratedPathShapeComponent2D_SetGenerationMode(GeneratedPathShapeComponent2D* c, int32_t mode) {
    orrery::GeneratedPathShapeComponent2D_SetGenerationMode(c, mode);
}
inline constexpr auto& GeneratedPathShapeComponent2D_GetOutputMode =
    FieldGetter<&GeneratedPathShapeComponent2D::outputMode>;
void GeneratedPathShapeComponent2D_SetOutputMode(GeneratedPathShapeComponent2D* c, int32_t mode) {
    orrery::GeneratedPathShapeComponent2D_SetOutputMode(c, mode);
}
bool GeneratedPathShapeComponent2D_GetGeneratedFlag(GeneratedPathShapeComponent2D* c) {
    return c->generatedFlag != 0;
}
void GeneratedPathShapeComponent2D_SetGeneratedFlag(GeneratedPathShapeComponent2D* c, uint8_t value) {
    orrery::GeneratedPathShapeComponent2D_SetGeneratedFlag(c, Script_BoolArgument(value));
}
void GeneratedPathShapeComponent2D_SetValueG1(GeneratedPathShapeComponent2D* c, float value) {
    orrery::GeneratedPathShapeComponent2D_SetValueG1(c, value);
}
inline constexpr auto& GeneratedPathShapeComponent2D_GetValueG2 =
    FieldGetter<&GeneratedPathShapeComponent2D::valueG2>;
void GeneratedPathShapeComponent2D_SetValueG2(GeneratedPathShapeComponent2D* c, float value) {
    orrery::GeneratedPathShapeComponent2D_SetValueG2(c, value);
}
void GeneratedPathShapeComponent2D_SetValueG3(GeneratedPathShapeComponent2D* c, float value) {
    orrery::GeneratedPathShapeComponent2D_SetValueG3(c, value);
}
void GeneratedPathShapeComponent2D_Regenerate(GeneratedPathShapeComponent2D* c) {
    orrery::GeneratedPathShapeComponent2D_Regenerate(c);
}
void GeneratedPathShapeComponent2D_SetFromObject(GeneratedPathShapeComponent2D* c, ScriptObject* managed) {
    // The managed object is stored through ScriptSlot_Store into a local slot, not just assigned,
    // and then read back from that slot. Keep using held below and not the raw argument.
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, managed);
    // A null object skips the conversion and reaches the engine as null, so the engine decides
    // what a missing source means.
    GeneratedPath_SetFromObjectEngine(c, held != nullptr ? ManagedToNativeObject(held) : nullptr);
}
int32_t GeneratedPathShapeComponent2D_GetPathPointCount(GeneratedPathShapeComponent2D* c, int32_t index) {
    return ValidatedCall(
        [&](ScriptError* slot) {
            // The bound is asked of the engine at each call and not remembered, since regenerating
            // can change the number of paths. With no paths at all, every index is refused.
            return IndexOutside(slot, index, orrery::GeneratedPathShapeComponent2D_GetPathCount(c));
        },
        [&] {
            // Zeroed first, so the answer is 0 if the engine leaves it unset.
            int32_t count = 0;
            orrery::GeneratedPathShapeComponent2D_GetPathPointCount(c, index, &count);
            return count;
        },
        0);
}
// Also the bound for the three indexed readers of generated paths in this file; a script looping
// from 0 to this count less one stays within their check.
int32_t GeneratedPathShapeComponent2D_GetPathCount(GeneratedPathShapeComponent2D* c) {
    return orrery::GeneratedPathShapeComponent2D_GetPathCount(c);
}
uint64_t GeneratedPathShapeComponent2D_GetTotalPointCount(GeneratedPathShapeComponent2D* c) {
    return orrery::GeneratedPathShapeComponent2D_GetTotalPointCount(c);
}
// Writes into the script's own array, which is not grown. Use the list form when the length is not
// known beforehand.
int32_t GeneratedPathShapeComponent2D_GetPathToArray(GeneratedPathShapeComponent2D* c, int32_t index,
                                                     ScriptArraySpan* array) {
    return ValidatedCall(
        [&](ScriptError* slot) {
            return IndexOutside(slot, index, orrery::GeneratedPathShapeComponent2D_GetPathCount(c));
        },
        [&] {
            // A missing array goes in as null with room for 0, because SpanCount answers 0 for it
            // too. The two must keep agreeing, or the engine would be told of room that is not
            // there.
            auto* elements = array != nullptr ? static_cast<Vector2f*>(array->data) : nullptr;
            return orrery::GeneratedPathShapeComponent2D_GetPathToBuffer(c, index, elements,
                                                                         SpanCount(array));
        },
        0);
}
int32_t GeneratedPathShapeComponent2D_GetPathToList(GeneratedPathShapeComponent2D* c, int32_t index,
                                                    ScriptListRecord* list) {
    return ValidatedCall(
        [&](ScriptError* slot) {
            return IndexOutside(slot, index, orrery::GeneratedPathShapeComponent2D_GetPathCount(c));
        },
        [&] {
            // The index has passed the check by now, but the path is still tested for null before
            // its fields are read; a null path writes an empty list.
            const Path2D* path = GeneratedPathShapeComponent2D_PathAt(c, index);
            return PointsToList(path != nullptr ? path->data : nullptr, path != nullptr ? path->count : 0,
                                list);
        },
        0);
}

// Shape lists: the script's buffers with their counts; the validator's
// fault is raised into the script.
int32_t ShapeListShapeComponent2D_GetShapeCount(ShapeListShapeComponent2D* c) {
    return orrery::ShapeListShapeComponent2D_GetShapeCount(c);
}
// Copies stored shapes and points into buffers the script supplies. The counts are what the script
// asks for and may be below the stored ones, and either may be 0 with a null buffer, which lets a
// script fetch just the shapes or just the points.
int32_t ShapeListShapeComponent2D_CopyOut(ShapeListShapeComponent2D* c, ShapeRecord2D* shapes,
                                          int32_t shapeCount, b2Vec2* points, int32_t pointCount) {
    return ValidatedCall(
        [&](ScriptError* slot) {
            // The stored counts are cast to signed 32 bits so that they compare with the script's
            // counts as signed numbers. Compared as unsigned, a count of -1 would become a huge
            // value.
            const auto storedShapes = static_cast<int32_t>(c->shapeRecords.count);
            const auto storedPoints = static_cast<int32_t>(c->points.count);
            ScriptError built{};
            // With 3 shapes stored, requests for 0 to 3 pass and 4 or -1 is refused. A null buffer
            // is refused just when the count is above 0, and it is reported with the same index
            // error.
            if (shapeCount < 0 || shapeCount > storedShapes || (shapeCount > 0 && shapes == nullptr)) {
                Script_MakeIndexOutOfRangeError(&built, "Shape count out of range", shapeCount, storedShapes);
                return ValidatedCall_Fail(slot, built);
            }
            // Reached when the shapes are in order, so a call wrong in both counts reports the
            // shape count alone. Both tests come before any copying, so a refused call leaves both
            // buffers untouched.
            if (pointCount < 0 || pointCount > storedPoints || (pointCount > 0 && points == nullptr)) {
                Script_MakeIndexOutOfRangeError(&built, "Point count out of range", pointCount, storedPoints);
                return ValidatedCall_Fail(slot, built);
            }
            // False tells ValidatedCall that nothing was refused, and the copy below runs.
            return false;
        },
        [&] { return orrery::ShapeListShapeComponent2D_CopyOut(c, shapes, shapeCount, points, pointCount); },
        0);
}
void ShapeListShapeComponent2D_SetShapes(ShapeListShapeComponent2D* c, const ShapeRecord2D* shapes,
                                         int32_t shapeCount, const b2Vec2* points, int32_t pointCount) {
    // Starts zeroed, to be filled in by the engine's validator if it finds something wrong. It is
    // raised after the engine has returned, not from inside it, so the engine function is never
    // left halfway.
    ShapeListError2D fault{};
    orrery::ShapeListShapeComponent2D_SetShapes(c, shapes, shapeCount, points, pointCount, &fault);
    RaiseShapeListError(fault);
}
void ShapeListShapeComponent2D_SetShape(ShapeListShapeComponent2D* c, const ShapeRecord2D* shapes,
                                        int32_t shapeCount, const b2Vec2* points, int32_t pointCount,
                                        int32_t index, int32_t count) {
    // As in SetShapes, with index and count passed straight to the engine, whose fault is the one
    // source of errors here.
    ShapeListError2D fault{};
    orrery::ShapeListShapeComponent2D_SetShape(c, shapes, shapeCount, points, pointCount, index, count,
                                               &fault);
    RaiseShapeListError(fault);
}
// The group forms: the group is held for the call and written back. Records
// taken from a group are validated as the buffer forms validate theirs, so a
// record naming points the group does not hold is refused, not stored.
int32_t ShapeListShapeComponent2D_GroupOperation(ShapeListShapeComponent2D* c, ShapeGroup2D* group, int32_t a,
                                                 int32_t b) {
    // Asks for no room in advance, unlike ShapeComponent2D_GetShapes, which passes a room figure
    // worked out from the shape count. The held group is not needed by name because the engine
    // works on the two lists alone.
    return ShapeGroup2D_Exchange(group, 0, [&](HeldShapeGroup2D&, LabeledArray<ShapeRecord2D>* shapes,
                                               LabeledArray<b2Vec2>* points) {
        return ShapeList_GroupEngine(c, shapes, points, a, b);
    });
}
// The group's records and points handed to store (which validates them),
// the group written back before its fault is raised.
template <class Store>
void StoreFromGroup(ShapeGroup2D* group, Store&& store) {
    // A null group is a quiet no-op: store is not called, no error is raised and the component
    // keeps its shapes.
    if (group == nullptr) return;
    HeldShapeGroup2D held;
    // The group must be held before its lists are asked for, since ShapeGroup2D_Shapes and
    // ShapeGroup2D_Points read from held.
    ShapeGroup2D_Hold(group, &held);
    ShapeListError2D fault{};
    store(ShapeGroup2D_Shapes(held), ShapeGroup2D_Points(held), &fault);
    // Must come before the raise, which may leave this function: the other way round, a faulty
    // group would be held and never written back.
    ShapeGroup2D_WriteBack(&held);
    RaiseShapeListError(fault);
}
using GroupShapes = ManagedListElements<ShapeRecord2D>;
using GroupPoints = ManagedListElements<b2Vec2>;
// Shares the engine call with the buffer form, so a group and a pair of buffers with the same
// contents meet the same checks and produce the same fault.
void ShapeListShapeComponent2D_SetFromGroup(ShapeListShapeComponent2D* c, ShapeGroup2D* group) {
    StoreFromGroup(group, [&](GroupShapes shapes, GroupPoints points, ShapeListError2D* fault) {
        orrery::ShapeListShapeComponent2D_SetShapes(c, shapes.data, shapes.count, points.data, points.count, fault);
    });
}
void ShapeListShapeComponent2D_SetShapeFromGroup(ShapeListShapeComponent2D* c, ShapeGroup2D* group, int32_t index,
                                                 int32_t count) {
    // Index and count are captured by reference, which is fine because StoreFromGroup calls the
    // lambda before it returns.
    StoreFromGroup(group, [&](GroupShapes shapes, GroupPoints points, ShapeListError2D* fault) {
        orrery::ShapeListShapeComponent2D_SetShape(c, shapes.data, shapes.count, points.data, points.count, index,
                                                   count, fault);
    });
}

}  // namespace entry

// For entries that need nothing said about their arguments. Rows that describe an array, a count
// or a list call Binding directly and spell the name out, so there the string and the function
// must be kept the same by hand.
#define ORRERY_LOCAL_ENTRY_POINT(function) ::orrery::Binding(#function, &entry::function)
// Positions count from 0 with the component first, so the 1 and 3 given for CopyOut are its shapes
// and points buffers.
#define ORRERY_LOCAL_ENTRY_POINT_NULL_ADDRESS(function, ...) \
    ::orrery::Binding(#function, &entry::function, ::orrery::NullAddress<__VA_ARGS__>{})

// The numbers in the rows are argument positions from 0. ArrayCount<1, 2> pairs the shapes address
// with shapeCount, and ArrayCount<3, 4> pairs points with pointCount. ListWord names argument 1,
// the group, and the offset of a list field inside it. ArrayArgument and ListArgument also name
// the element type, which has to match the type the entry reads: b2Vec2 for edge chains, Vector2f
// for polygon paths. Adding or moving a parameter means changing these numbers too, as the
// compiler cannot tell one position from another of the same kind.
const BindingEntry kBindings[] = {
    ORRERY_LOCAL_ENTRY_POINT(RadiusShapeComponent2D_SetRadius),
    ORRERY_LOCAL_ENTRY_POINT(SizeModeShapeComponent2D_GetSize),
    ORRERY_LOCAL_ENTRY_POINT(SizeModeShapeComponent2D_SetSize),
    ORRERY_LOCAL_ENTRY_POINT(SizeModeShapeComponent2D_SetMode),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_SetRadius),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_GetSegmentCount),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_GetPoints),
    ::orrery::Binding("EdgeChainShapeComponent2D_SetPointsFromArray",
                      &entry::EdgeChainShapeComponent2D_SetPointsFromArray, ArrayArgument<1, b2Vec2>{}),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_GetPointsToList),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_SetPointsFromList),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_SetEndFlagA),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_GetEndFlagB),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_SetEndFlagB),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_GetEndVectorA),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_SetEndVectorA),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_GetEndVectorB),
    ORRERY_LOCAL_ENTRY_POINT(EdgeChainShapeComponent2D_SetEndVectorB),
    ORRERY_LOCAL_ENTRY_POINT(SizeRadiusShapeComponent2D_GetSize),
    ORRERY_LOCAL_ENTRY_POINT(SizeRadiusShapeComponent2D_SetSize),
    ORRERY_LOCAL_ENTRY_POINT(SizeRadiusShapeComponent2D_GetRadius),
    ORRERY_LOCAL_ENTRY_POINT(SizeRadiusShapeComponent2D_SetRadius),
    ORRERY_LOCAL_ENTRY_POINT(PolygonPathShapeComponent2D_GetGeneratorFlag),
    ORRERY_LOCAL_ENTRY_POINT(PolygonPathShapeComponent2D_SetGeneratorFlag),
    ORRERY_LOCAL_ENTRY_POINT(PolygonPathShapeComponent2D_GetPathFlag),
    ORRERY_LOCAL_ENTRY_POINT(PolygonPathShapeComponent2D_SetPathFlag),
    ORRERY_LOCAL_ENTRY_POINT(PolygonPathShapeComponent2D_GetTotalPointCount),
    ::orrery::Binding("PolygonPathShapeComponent2D_GetPoints", &entry::PolygonPathShapeComponent2D_GetPoints,
                      ArrayArgument<1, Vector2f>{}),
    ::orrery::Binding("PolygonPathShapeComponent2D_SetPoints", &entry::PolygonPathShapeComponent2D_SetPoints,
                      ArrayArgument<1, Vector2f>{}),
    ORRERY_LOCAL_ENTRY_POINT(PolygonPathShapeComponent2D_SetPathCount),
    ::orrery::Binding("PolygonPathShapeComponent2D_GetPath", &entry::PolygonPathShapeComponent2D_GetPath,
                      ArrayArgument<2, Vector2f>{}),
    ::orrery::Binding("PolygonPathShapeComponent2D_SetPath", &entry::PolygonPathShapeComponent2D_SetPath,
                      ArrayArgument<2, Vector2f>{}),
    ORRERY_LOCAL_ENTRY_POINT(PolygonPathShapeComponent2D_GetPathToList),
    ::orrery::Binding("PolygonPathShapeComponent2D_SetPathFromList",
                      &entry::PolygonPathShapeComponent2D_SetPathFromList, ListArgument<2, Vector2f>{}),
    ORRERY_LOCAL_ENTRY_POINT(PolygonPathShapeComponent2D_MakeRegular),
    ORRERY_LOCAL_ENTRY_POINT(ShapeComponent2D_QueryWithObject),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_GetGenerationMode),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_SetGenerationMode),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_GetOutputMode),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_SetOutputMode),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_GetGeneratedFlag),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_SetGeneratedFlag),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_SetValueG1),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_GetValueG2),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_SetValueG2),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_SetValueG3),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_Regenerate),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_SetFromObject),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_GetPathPointCount),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_GetPathCount),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_GetTotalPointCount),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_GetPathToArray),
    ORRERY_LOCAL_ENTRY_POINT(GeneratedPathShapeComponent2D_GetPathToList),
    ORRERY_LOCAL_ENTRY_POINT(ShapeListShapeComponent2D_GetShapeCount),
    ORRERY_LOCAL_ENTRY_POINT_NULL_ADDRESS(ShapeListShapeComponent2D_CopyOut, 1, 3),
    Binding("ShapeListShapeComponent2D_SetShapes", &entry::ShapeListShapeComponent2D_SetShapes, ArrayCount<1, 2>{},
            ArrayCount<3, 4>{}),
    Binding("ShapeListShapeComponent2D_SetShape", &entry::ShapeListShapeComponent2D_SetShape, ArrayCount<1, 2>{},
            ArrayCount<3, 4>{}),
    ORRERY_LOCAL_ENTRY_POINT(ShapeListShapeComponent2D_GroupOperation),
    Binding("ShapeListShapeComponent2D_SetFromGroup", &entry::ShapeListShapeComponent2D_SetFromGroup, NullAddress<1>{},
            ListWord<1, offsetof(ShapeGroup2D, shapeList), ShapeRecord2D>{},
            ListWord<1, offsetof(ShapeGroup2D, pointList), b2Vec2>{}),
    Binding("ShapeListShapeComponent2D_SetShapeFromGroup", &entry::ShapeListShapeComponent2D_SetShapeFromGroup,
            ListWord<1, offsetof(ShapeGroup2D, shapeList), ShapeRecord2D>{},
            ListWord<1, offsetof(ShapeGroup2D, pointList), b2Vec2>{}),
};

}  // namespace

// Returns the whole table without registering it. The array is static, so the result stays usable
// for as long as the program runs.
BindingTable ShapeKinds2DScript_Bindings() { return kBindings; }

// Hands the same table to the registry. Entries missing from kBindings are not reachable by name
// through it.
void ShapeKinds2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
