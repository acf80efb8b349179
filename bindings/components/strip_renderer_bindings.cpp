/*
 * Binds two kinds of strip, ring and point, to scripts. Width, colour, gradient and the other
 * style settings are templates shared by both kinds, while points have separate functions because
 * the two store them differently. Style and point storage can be shared, so writers first make it
 * private to the strip, change it and fire a change notification; several compare first and leave
 * unchanged storage alone. Point edits can also mark the strip dirty in the renderer type table.
 * Bulk point calls convert the script's array record and leave the work to the engine functions.
 */
#include "bindings/components/strip_renderer_bindings.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "components/point_strip.h"
#include "components/ring_strip.h"
#include "core/memory/memory_label.h"
#include "scripting/script_counts.h"
#include "services/logging/format_string.h"
#include "math/geometry_constants.h"
#include "math/renderer_type_table.h"
#include "objects/entities/curve_evaluate.h"
#include "objects/float_curve.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Widths closer than this to the stored key change nothing.
constexpr float kWidthEpsilon = 1e-6f;
// The 8-bit colour step: clamp to [0, kUnit], scale, round by the offset.
constexpr float kColorByteOffset = 0.5f;
const Vector3f kZeroVector{0.0f, 0.0f, 0.0f};

// The lines scripts know the point reports by.
constexpr int32_t kRingSetPointLine = 494;
constexpr int32_t kRingGetPointLine = 548;
constexpr int32_t kPointNegativeCountLine = 90;
constexpr int32_t kPointSetPointLine = 139;
constexpr int32_t kPointGetPointLine = 170;

void QuantiseColor(const float in[4], uint8_t out[4]) {
    for (int i = 0; i < 4; ++i) {
        float v = in[i];
        // A NaN fails the < 0 test, and std::fmin then returns its other operand, so a NaN channel
        // comes out as kUnit.
        v = v < 0.0f ? 0.0f : std::fmin(kUnit, v);  // a NaN passes the clamp
        // After the clamp the value is not negative, so adding the offset and truncating rounds to
        // nearest: a scaled 127.4 becomes 127 and 127.6 becomes 128.
        out[i] = static_cast<uint8_t>(static_cast<int32_t>(v * kColorByteScale + kColorByteOffset) & 0xFF);
    }
}

void QuantiseColor(const GradientColor& in, uint8_t out[4]) {
    // The fields are copied into an array by name, so this overload does not depend on the
    // struct's layout.
    const float rgba[4] = {in.r, in.g, in.b, in.a};
    QuantiseColor(rgba, out);
}

void BytesToFloats(const uint8_t in[4], float out[4]) {
    // Undoes the scaling but not the rounding: a colour that has been through bytes comes back as
    // the nearest 8-bit step.
    for (int i = 0; i < 4; ++i) out[i] = in[i] / kColorByteScale;
}

// The line is supplied by the caller, so a report keeps its fixed line number wherever the call
// sits in the source.
void ReportIndex(const char* what, int32_t index, int32_t count, const EngineObject* strip, int32_t line) {
    std::string text;
    FormatString(text, "%s: index %d is out of bounds (%d points)", what, index, count);
    LogReport_Simple(text.c_str(), __FILE__, line, strip->instanceId);
}

void MarkDirtyIfRegistered(RendererComponent* strip) {
    // A recordIndex of -1 marks a strip with no record in the table; such a strip, or a missing
    // table, leaves nothing to mark.
    if (strip->recordIndex != -1 && g_rendererTypeTable != nullptr) RendererTypeTable_MarkTransformDirty(g_rendererTypeTable, strip);
}

// The style made private to the strip before a write.
template <class Strip>
StripStyle* UniqueStyle(Strip* strip) {
    // The block may be replaced here, so style pointers and references taken earlier can be stale
    // afterwards. Callers write through the returned pointer.
    strip->style = SharedBlock320_MakeUnique(strip->style);
    return strip->style;
}

// ---- Style entry points, one template for both strips --------------------

// With no width key the start width reads 0, and setting it adds the key.
template <class Strip>
float GetStartWidth(Strip* strip) {
    const FloatCurve& curve = strip->style->curve;
    // Keys hold unscaled values: a first key of 0.5 with a curve scale of 2 reads as width 1.
    return curve.keys.count == 0 ? 0.0f : curve.keys.data[0].value * strip->style->curveScale;
}
template <class Strip>
void SetStartWidth(Strip* strip, float width) {
    // The inverse of the getter: width 3 with a scale of 2 is stored as 1.5.
    const float v = width / strip->style->curveScale;  // a zero scale divides by 0, as stored data
    const FloatCurve& curve = strip->style->curve;
    // The tolerance applies to the stored key, not to the width: with a scale of 100, width
    // changes up to about 1e-4 are dropped.
    if (curve.keys.count != 0 && std::fabs(v - curve.keys.data[0].value) <= kWidthEpsilon) return;
    // From here on the code uses style, because curve still refers to the block held before it was
    // made private.
    StripStyle* style = UniqueStyle(strip);
    if (style->curve.keys.count == 0)
        FloatCurve_AddKey(&style->curve, FloatCurveKey{0.0f, v, 0.0f, 0.0f, 0, 1.0f / 3.0f, 1.0f / 3.0f});
    else
        style->curve.keys.data[0].value = v;
    // The key was written directly, so the curve has to be told that its values changed.
    FloatCurve_Invalidate(&style->curve);
    ChangeNotify_Fire(strip);
}

template <class Strip>
float GetEndWidth(Strip* strip) {
    const FloatCurve& curve = strip->style->curve;
    // With a single key, start and end width read the same key.
    return curve.keys.count == 0 ? 0.0f : curve.keys.data[curve.keys.count - 1].value * strip->style->curveScale;
}
template <class Strip>
void SetEndWidth(Strip* strip, float width) {
    const float v = width / strip->style->curveScale;
    const FloatCurve& curve = strip->style->curve;
    // The shortcut needs at least two keys. With one key the last key is also the start, so even
    // an equal end width goes on to StripStyle_SetEndWidthValue.
    if (curve.keys.count >= 2 && std::fabs(v - curve.keys.data[curve.keys.count - 1].value) <= kWidthEpsilon) return;
    StripStyle_SetEndWidthValue(UniqueStyle(strip), v);
    ChangeNotify_Fire(strip);
}

template <class Strip>
float GetWidthScale(Strip* strip) { return strip->style->curveScale; }

template <class Strip, int I>
int32_t GetStyleInt(Strip* strip) { return strip->style->settings[I]; }
template <class Strip, int I>
void SetStyleInt(Strip* strip, int32_t value) {
    // Compared before the style is made private, so an unchanged value neither copies a shared
    // block nor notifies.
    if (strip->style->settings[I] == value) return;
    UniqueStyle(strip)->settings[I] = value;
    ChangeNotify_Fire(strip);
}

template <class Strip>
void GetStylePair(Strip* strip, float* out) { std::memcpy(out, strip->style->pair, sizeof strip->style->pair); }
template <class Strip>
void SetStylePair(Strip* strip, const float* pair) {
    // Both floats must match to skip the write. A NaN in either place counts as a change, while
    // 0.0 and -0.0 count as equal.
    if (strip->style->pair[0] == pair[0] && strip->style->pair[1] == pair[1]) return;
    // The sizeof operand is not evaluated, so it does not matter that strip->style may be replaced
    // within this statement.
    std::memcpy(UniqueStyle(strip)->pair, pair, sizeof strip->style->pair);
    ChangeNotify_Fire(strip);
}

template <class Strip>
float GetStyleFloat(Strip* strip) { return strip->style->setting5; }
template <class Strip>
void SetStyleFloat(Strip* strip, float value) {
    if (strip->style->setting5 == value) return;  // a NaN is always a change
    UniqueStyle(strip)->setting5 = value;
    ChangeNotify_Fire(strip);
}

template <class Strip>
bool GetStyleFlag(Strip* strip) { return strip->style->flag != 0; }
template <class Strip>
void SetStyleFlag(Strip* strip, uint8_t on) {
    // Normalised before the comparison, so the test is made on the value that would be stored.
    const uint8_t value = Script_NormaliseBool(on);
    if (strip->style->flag == value) return;
    UniqueStyle(strip)->flag = value;
    ChangeNotify_Fire(strip);
}

template <class Strip>
void GetStartColor(Strip* strip, float* out) {
    uint8_t bytes[4];
    // The colour is reported at 8-bit precision even if the gradient holds finer values, which
    // matches what SetStartColor stores.
    QuantiseColor(strip->style->gradient.colors[0], bytes);
    BytesToFloats(bytes, out);
}
template <class Strip>
void SetStartColor(Strip* strip, const float* rgba) {
    uint8_t given[4], stored[4];
    QuantiseColor(rgba, given);
    QuantiseColor(strip->style->gradient.colors[0], stored);
    // Equality is judged on the bytes: two colours that round to the same four bytes are no
    // change, and the stored floats stay as they are.
    if (std::memcmp(given, stored, sizeof given) == 0) return;
    float quantised[4];
    BytesToFloats(given, quantised);
    // Copies four floats over the gradient colour, which relies on its r, g, b and a lying first
    // and in that order.
    std::memcpy(&UniqueStyle(strip)->gradient.colors[0], quantised, sizeof quantised);
    ChangeNotify_Fire(strip);
}

template <class Strip>
void GetEndColor(Strip* strip, float* out) {
    const ColorGradient& gradient = strip->style->gradient;
    GradientColor end{};
    // The end colour is evaluated at position kUnit in the gradient's own mode rather than read
    // from a stored key.
    Gradient_EvaluateByMode(&gradient, gradient.mode, &end, kUnit);
    uint8_t bytes[4];
    QuantiseColor(end, bytes);
    BytesToFloats(bytes, out);
}
template <class Strip>
void SetEndColor(Strip* strip, const float* rgba) {
    uint8_t bytes[4];
    QuantiseColor(rgba, bytes);
    // There is no comparison here, so setting the same end colour again still makes the style
    // private and notifies.
    StripStyle_SetEndColor(UniqueStyle(strip), bytes);
    ChangeNotify_Fire(strip);
}

template <class Strip>
FloatCurve* GetWidthCurve(Strip* strip) {
    // Under the label scripts' curves are freed with (FloatCurve_Delete); a
    // refused copy is no curve.
    void* memory = MemoryLabel_TryAllocate(sizeof(FloatCurve), kColorGradientAlignment, kFloatCurveLabel, __FILE__,
                                        __LINE__);
    if (memory == nullptr) return nullptr;
    auto* curve = static_cast<FloatCurve*>(memory);
    // The script receives a separate curve object, not a pointer into the style; SetWidthCurve is
    // the way to bring an edited curve back.
    FloatCurve_CopyConstruct(curve, strip->style->curve);
    HeldObject_Enter(curve);
    return curve;
}
template <class Strip>
void SetWidthCurve(Strip* strip, const FloatCurve* curve) {
    // Raised before the style is touched, so a null curve leaves shared storage alone. The next
    // line dereferences curve and relies on the raise not returning.
    if (curve == nullptr) Script_RaiseNullObject("curve");
    FloatCurve_CopyAssign(&UniqueStyle(strip)->curve, *curve);
    ChangeNotify_Fire(strip);
}

template <class Strip>
ColorGradient* GetColorGradient(Strip* strip) {
    ColorGradient* copy = ColorGradient_Allocate(__FILE__, __LINE__);
    // A refused allocation gives the script no gradient, as with the width curve.
    if (copy == nullptr) return nullptr;
    return ColorGradient_CopyAssign(copy, strip->style->gradient);
}
template <class Strip>
void SetColorGradient(Strip* strip, const ColorGradient* gradient) {
    // Same order as in SetWidthCurve: the null check comes before the style is made private.
    if (gradient == nullptr) Script_RaiseNullObject("gradient");
    ColorGradient_CopyAssign(&UniqueStyle(strip)->gradient, *gradient);
    ChangeNotify_Fire(strip);
}

// The points handed back through the script's out record; the count is the
// strip's.
template <class Strip, int32_t (*Copy)(const Strip*, Vector3f*, int64_t)>
int32_t GetPoints(Strip* strip, ScriptOutArray* out) {
    LabeledArray<Vector3f> points;
    // The first call passes no buffer and only asks for the count; the second fills an array of
    // exactly that size. The points must not change between the two.
    const int32_t count = Copy(strip, nullptr, 0);
    LabeledArray_ConstructSized(points, static_cast<uint64_t>(count), kBindingTempLabel);
    Copy(strip, points.data, count);
    OutArrayWriteBack(&points, out);
    return count;
}

}  // namespace

namespace script {

// ---- Ring strip ------------------------------------------------------------

int32_t RingStrip_GetPointCount(RingStrip* strip) {
    // Not a plain read: the strip is registered with the type table first, when there is one, and
    // the count is read afterwards. Other ring functions call this for that step and ignore the
    // result.
    RendererUpdateContext context{nullptr};
    if (g_rendererTypeTable != nullptr) RendererTypeTable_Register(g_rendererTypeTable, strip, &context);
    return strip->pointCount;
}

void RingStrip_SetPoint(RingStrip* strip, int32_t index, const Vector3f* point) {
    RingStrip_GetPointCount(strip);
    ChangeNotify_Fire(strip);
    // Made private before the record is looked up, because a pointer taken earlier could lead into
    // the shared block.
    RingPointBlock_MakeUnique(&strip->ring);
    if (index >= 0 && index < strip->pointCount) {
        // The position goes through RingStrip_PointAt rather than direct indexing, and only x, y
        // and z are written, so whatever else the record holds is kept.
        RingPoint* record = RingStrip_PointAt(strip, index);
        record->x = point->x;
        record->y = point->y;
        record->z = point->z;
    } else {
        ReportIndex("RingStrip.SetPosition", index, strip->pointCount, strip, kRingSetPointLine);
    }
    // Reached for a refused index as well: the strip is then still flagged and marked, although no
    // point changed.
    strip->ringDirty = 1;
    MarkDirtyIfRegistered(strip);
}

void RingStrip_GetPoint(RingStrip* strip, int32_t index, Vector3f* out) {
    RingStrip_GetPointCount(strip);
    // Valid indices run from 0 to pointCount - 1. A refused one is logged and gives the zero
    // vector, so out is written either way.
    if (index < 0 || index >= strip->pointCount) {
        ReportIndex("RingStrip.GetPosition", index, strip->pointCount, strip, kRingGetPointLine);
        *out = kZeroVector;
        return;
    }
    const RingPoint* record = RingStrip_PointAt(strip, index);
    *out = Vector3f{record->x, record->y, record->z};
}

void RingStrip_ClearPoints(RingStrip* strip) {
    // Registration comes first here too, before the points are dropped, and the notification
    // follows the change.
    RingStrip_GetPointCount(strip);
    ::orrery::RingStrip_ClearPoints(strip);
    ChangeNotify_Fire(strip);
}

int32_t RingStrip_GetPoints(RingStrip* strip, ScriptOutArray* out) {
    return GetPoints<RingStrip, ::orrery::RingStrip_CopyPoints>(strip, out);
}
void RingStrip_SetPoints(RingStrip* strip, const ScriptArraySpan* points) {
    // A null span or null data becomes n = 0, and without a positive count the engine function
    // receives a null pointer instead of the script's.
    const int64_t n = points != nullptr && points->data != nullptr ? points->count : 0;
    ::orrery::RingStrip_ReplacePoints(strip, n > 0 ? static_cast<const Vector3f*>(points->data) : nullptr, n);
}
void RingStrip_AddPoints(RingStrip* strip, const ScriptArraySpan* points) {
    const int64_t n = points != nullptr && points->data != nullptr ? points->count : 0;
    ::orrery::RingStrip_AppendPoints(strip, n > 0 ? static_cast<const Vector3f*>(points->data) : nullptr, n);
}
// A single point is appended as a run of length 1, so it follows the same path as a whole array.
void RingStrip_AddPoint(RingStrip* strip, const Vector3f* point) { ::orrery::RingStrip_AppendPoints(strip, point, 1); }
// The pointer and count go through as given; ArrayCount<1, 2> in the table names them as arguments
// 1 and 2, counted from 0.
void RingStrip_SetPointsRaw(RingStrip* strip, const Vector3f* data, int32_t count) {
    ::orrery::RingStrip_ReplacePoints(strip, data, count);
}
// Copies into the caller's buffer directly, without the temporary array that RingStrip_GetPoints
// uses.
int32_t RingStrip_GetPointsRaw(RingStrip* strip, Vector3f* data, int32_t count) {
    return ::orrery::RingStrip_CopyPoints(strip, data, count);
}
void RingStrip_AddPointsRaw(RingStrip* strip, const Vector3f* data, int32_t count) {
    ::orrery::RingStrip_AppendPoints(strip, data, count);
}
// Takes the same two-pass route as RingStrip_GetPoints, with RingStrip_CopyPointsB as the source.
int32_t RingStrip_GetPointsB(RingStrip* strip, ScriptOutArray* out) {
    return GetPoints<RingStrip, ::orrery::RingStrip_CopyPointsB>(strip, out);
}
int32_t RingStrip_GetPointsBRaw(RingStrip* strip, Vector3f* data, int32_t count) {
    return ::orrery::RingStrip_CopyPointsB(strip, data, count);
}

// A null object passes id 0.
int32_t BakeIdOf(const EngineObject* object) { return object != nullptr ? object->instanceId : 0; }
void RingStrip_BakeMesh(RingStrip* strip, const EngineObject* mesh, const EngineObject* camera, uint8_t useTransform) {
    // The ids are kept in locals because the engine function takes their addresses.
    const int32_t meshId = BakeIdOf(mesh), cameraId = BakeIdOf(camera);
    ::orrery::RingStrip_BakeMesh(strip, &meshId, &cameraId, Script_NormaliseBool(useTransform) != 0);
}

float RingStrip_GetRingFloatA(RingStrip* strip) { return strip->ringFloatA; }
// No comparison is made here, so each call reaches Script_StoreTracked even with an equal value.
void RingStrip_SetRingFloatA(RingStrip* strip, float value) { Script_StoreTracked(strip, strip->ringFloatA, value); }
float RingStrip_GetRingFloatB(RingStrip* strip) { return strip->ringFloatB; }
void RingStrip_SetRingFloatB(RingStrip* strip, float value) { Script_StoreTracked(strip, strip->ringFloatB, value); }
bool RingStrip_GetRingFlagA(RingStrip* strip) { return strip->ringFlagA != 0; }
void RingStrip_SetRingFlagA(RingStrip* strip, uint8_t on) {
    // The byte is normalised on its way in, and the getter treats any nonzero byte as true.
    Script_StoreTracked(strip, strip->ringFlagA, Script_NormaliseBool(on));
}
bool RingStrip_GetRingFlagB(RingStrip* strip) { return strip->ringFlagB != 0; }
void RingStrip_SetRingFlagB(RingStrip* strip, uint8_t on) {
    Script_StoreTracked(strip, strip->ringFlagB, Script_NormaliseBool(on));
}
bool RingStrip_GetRingFlagC(RingStrip* strip) { return strip->ringFlagC != 0; }
void RingStrip_SetRingFlagC(RingStrip* strip, uint8_t on) {
    Script_StoreTracked(strip, strip->ringFlagC, Script_NormaliseBool(on));
}

// ---- Point strip -----------------------------------------------------------

int32_t PointStrip_GetPointCount(PointStrip* strip) { return static_cast<int32_t>(strip->list->items.count); }

void PointStrip_SetPointCount(PointStrip* strip, int32_t n) {
    // A negative count is reported and then handled as 0, so -3 empties the strip instead of
    // leaving it unchanged.
    if (n < 0) {
        std::string text;
        FormatString(text, "PointStrip.positionCount: the count %d is negative; 0 is used", n);
        LogReport_Simple(text.c_str(), __FILE__, kPointNegativeCountLine, strip->instanceId);
        n = 0;
    }
    // The cast cannot wrap, since n is no longer negative. An equal count returns before the list
    // is made private or a notification is fired.
    if (static_cast<uint64_t>(n) == strip->list->items.count) return;
    PointList* list = PointList_MakeUnique(&strip->list);
    // Reserved on the private list and before the resize, so a count that cannot be met is
    // reported while the old points are still in place.
    Script_ReserveOrRaise(list->items, n, "a point strip of %d points");
    // Growing from 2 to 5 points gives the three new ones the zero vector.
    PointList_Resize(list, static_cast<uint64_t>(n), kZeroVector);
    ChangeNotify_Fire(strip);
    MarkDirtyIfRegistered(strip);
}

void PointStrip_SetPoint(PointStrip* strip, int32_t index, const Vector3f* point) {
    // The notification comes before the write and does not depend on the index: a refused index
    // still notifies and marks the strip.
    ChangeNotify_Fire(strip);
    PointList* list = PointList_MakeUnique(&strip->list);
    // Counted on the private list, the same one that is written below.
    const int32_t count = static_cast<int32_t>(list->items.count);
    if (index >= 0 && index < count)
        list->items.data[index] = *point;
    else
        ReportIndex("PointStrip.SetPosition", index, count, strip, kPointSetPointLine);
    MarkDirtyIfRegistered(strip);
}

void PointStrip_GetPoint(PointStrip* strip, int32_t index, Vector3f* out) {
    const int32_t count = static_cast<int32_t>(strip->list->items.count);
    // The range is 0 to count - 1, so an empty strip refuses index 0 as well and returns the zero
    // vector.
    if (index < 0 || index >= count) {
        ReportIndex("PointStrip.GetPosition", index, count, strip, kPointGetPointLine);
        *out = kZeroVector;
        return;
    }
    *out = strip->list->items.data[index];
}

void PointStrip_Simplify(PointStrip* strip, float tolerance) { ::orrery::PointStrip_Simplify(strip, tolerance); }

int32_t PointStrip_GetPoints(PointStrip* strip, ScriptOutArray* out) {
    return GetPoints<PointStrip, ::orrery::PointStrip_CopyPoints>(strip, out);
}
void PointStrip_SetPoints(PointStrip* strip, const ScriptArraySpan* points) {
    // Uses the same conversion as the ring strip: null input arrives as a null pointer with n = 0.
    const int64_t n = points != nullptr && points->data != nullptr ? points->count : 0;
    ::orrery::PointStrip_ReplacePoints(strip, n > 0 ? static_cast<const Vector3f*>(points->data) : nullptr, n);
}
void PointStrip_SetPointsRaw(PointStrip* strip, const Vector3f* data, int32_t count) {
    ::orrery::PointStrip_ReplacePoints(strip, data, count);
}
int32_t PointStrip_GetPointsRaw(PointStrip* strip, Vector3f* data, int32_t count) {
    return ::orrery::PointStrip_CopyPoints(strip, data, count);
}
void PointStrip_BakeMesh(PointStrip* strip, const EngineObject* mesh, const EngineObject* camera,
                         uint8_t useTransform) {
    // Both objects may be null; BakeIdOf turns a null into id 0.
    const int32_t meshId = BakeIdOf(mesh), cameraId = BakeIdOf(camera);
    ::orrery::PointStrip_BakeMesh(strip, &meshId, &cameraId, Script_NormaliseBool(useTransform) != 0);
}

// The flag is a member pointer in the template arguments, so one body serves all three flags and
// each instance has its own function address to bind.
template <uint8_t PointStrip::*Flag>
bool GetPointFlag(PointStrip* strip) { return strip->*Flag != 0; }
template <uint8_t PointStrip::*Flag, bool MarksDirty>
void SetPointFlag(PointStrip* strip, uint8_t on) {
    const uint8_t value = Script_NormaliseBool(on);
    if (strip->*Flag == value) return;
    Script_StoreTracked(strip, strip->*Flag, value);
    // MarksDirty is fixed for each flag in the table: flag A marks the strip dirty after a change,
    // while B and C only store.
    if (MarksDirty) MarkDirtyIfRegistered(strip);
}

}  // namespace script

namespace {

// Both strips' style entry points under their two prefixes.
#define ORRERY_STRIP_STYLE_ENTRIES(Strip)                                                               \
    Binding(#Strip "_GetStartWidth", &GetStartWidth<Strip>),                                            \
        Binding(#Strip "_SetStartWidth", &SetStartWidth<Strip>),                                        \
        Binding(#Strip "_GetEndWidth", &GetEndWidth<Strip>), Binding(#Strip "_SetEndWidth", &SetEndWidth<Strip>), \
        Binding(#Strip "_GetWidthScale", &GetWidthScale<Strip>),                                        \
        Binding(#Strip "_GetStyleIntA", &GetStyleInt<Strip, 0>),                                        \
        Binding(#Strip "_SetStyleIntA", &SetStyleInt<Strip, 0>),                                        \
        Binding(#Strip "_GetStyleIntB", &GetStyleInt<Strip, 1>),                                        \
        Binding(#Strip "_SetStyleIntB", &SetStyleInt<Strip, 1>),                                        \
        Binding(#Strip "_GetStyleIntC", &GetStyleInt<Strip, 2>),                                        \
        Binding(#Strip "_SetStyleIntC", &SetStyleInt<Strip, 2>),                                        \
        Binding(#Strip "_GetStyleIntD", &GetStyleInt<Strip, 3>),                                        \
        Binding(#Strip "_SetStyleIntD", &SetStyleInt<Strip, 3>),                                        \
        Binding(#Strip "_GetStylePair", &GetStylePair<Strip>),                                          \
        Binding(#Strip "_SetStylePair", &SetStylePair<Strip>),                                          \
        Binding(#Strip "_GetStyleFloat", &GetStyleFloat<Strip>),                                        \
        Binding(#Strip "_SetStyleFloat", &SetStyleFloat<Strip>),                                        \
        Binding(#Strip "_GetStyleFlag", &GetStyleFlag<Strip>),                                          \
        Binding(#Strip "_SetStyleFlag", &SetStyleFlag<Strip>),                                          \
        Binding(#Strip "_GetStartColor", &GetStartColor<Strip>),                                        \
        Binding(#Strip "_SetStartColor", &SetStartColor<Strip>),                                        \
        Binding(#Strip "_GetEndColor", &GetEndColor<Strip>), Binding(#Strip "_SetEndColor", &SetEndColor<Strip>), \
        Binding(#Strip "_GetWidthCurve", &GetWidthCurve<Strip>),                                        \
        Binding(#Strip "_SetWidthCurve", &SetWidthCurve<Strip>),                                        \
        Binding(#Strip "_GetColorGradient", &GetColorGradient<Strip>),                                  \
        Binding(#Strip "_SetColorGradient", &SetColorGradient<Strip>)

// The style macro is expanded once for each strip type, giving names such as
// RingStrip_GetStartWidth and PointStrip_GetStartWidth. A style function added to the macro
// therefore appears for both. ArrayArgument and ArrayCount give argument positions counted from 0,
// with the strip itself at 0, and must follow any change to a function's parameters.
const BindingEntry kBindings[] = {
    ORRERY_STRIP_STYLE_ENTRIES(RingStrip),
    ORRERY_STRIP_STYLE_ENTRIES(PointStrip),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetPointCount),
    ORRERY_SCRIPT_ENTRY(RingStrip_SetPoint),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetPoint),
    ORRERY_SCRIPT_ENTRY(RingStrip_ClearPoints),
    ORRERY_SCRIPT_ENTRY_WITH(RingStrip_GetPoints, ArrayArgument<1, Vector3f>{}),
    ORRERY_SCRIPT_ENTRY_WITH(RingStrip_SetPoints, ArrayArgument<1, Vector3f>{}),
    ORRERY_SCRIPT_ENTRY(RingStrip_AddPoints),
    ORRERY_SCRIPT_ENTRY(RingStrip_AddPoint),
    ORRERY_SCRIPT_ENTRY_WITH(RingStrip_SetPointsRaw, ArrayCount<1, 2>{}),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetPointsRaw),
    ORRERY_SCRIPT_ENTRY_WITH(RingStrip_AddPointsRaw, ArrayCount<1, 2>{}),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetPointsB),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetPointsBRaw),
    ORRERY_SCRIPT_ENTRY(RingStrip_BakeMesh),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetRingFloatA),
    ORRERY_SCRIPT_ENTRY(RingStrip_SetRingFloatA),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetRingFloatB),
    ORRERY_SCRIPT_ENTRY(RingStrip_SetRingFloatB),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetRingFlagA),
    ORRERY_SCRIPT_ENTRY(RingStrip_SetRingFlagA),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetRingFlagB),
    ORRERY_SCRIPT_ENTRY(RingStrip_SetRingFlagB),
    ORRERY_SCRIPT_ENTRY(RingStrip_GetRingFlagC),
    ORRERY_SCRIPT_ENTRY(RingStrip_SetRingFlagC),
    ORRERY_SCRIPT_ENTRY(PointStrip_GetPointCount),
    ORRERY_SCRIPT_ENTRY(PointStrip_SetPointCount),
    ORRERY_SCRIPT_ENTRY(PointStrip_SetPoint),
    ORRERY_SCRIPT_ENTRY(PointStrip_GetPoint),
    ORRERY_SCRIPT_ENTRY(PointStrip_Simplify),
    ORRERY_SCRIPT_ENTRY_WITH(PointStrip_GetPoints, ArrayArgument<1, Vector3f>{}),
    ORRERY_SCRIPT_ENTRY_WITH(PointStrip_SetPoints, ArrayArgument<1, Vector3f>{}),
    ORRERY_SCRIPT_ENTRY_WITH(PointStrip_SetPointsRaw, ArrayCount<1, 2>{}),
    ORRERY_SCRIPT_ENTRY(PointStrip_GetPointsRaw),
    ORRERY_SCRIPT_ENTRY(PointStrip_BakeMesh),
    Binding("PointStrip_GetPointFlagA", &script::GetPointFlag<&PointStrip::pointFlagA>),
    Binding("PointStrip_SetPointFlagA", &script::SetPointFlag<&PointStrip::pointFlagA, true>),
    Binding("PointStrip_GetPointFlagB", &script::GetPointFlag<&PointStrip::pointFlagB>),
    Binding("PointStrip_SetPointFlagB", &script::SetPointFlag<&PointStrip::pointFlagB, false>),
    Binding("PointStrip_GetPointFlagC", &script::GetPointFlag<&PointStrip::pointFlagC>),
    Binding("PointStrip_SetPointFlagC", &script::SetPointFlag<&PointStrip::pointFlagC, false>),
};

#undef ORRERY_STRIP_STYLE_ENTRIES

}  // namespace

BindingTable StripRenderer_Bindings() { return kBindings; }

// Hands over the same table that StripRenderer_Bindings returns.
void StripRenderer_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
