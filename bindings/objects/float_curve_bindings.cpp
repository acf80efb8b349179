/*
 * Lets scripts create, edit, read and evaluate a native curve made of keys and two wrap modes. Key
 * arrays coming in are checked and then replace the curve's keys wholesale, while single-key calls
 * first test the index against the current count and report an error for a bad one. Code here that
 * changes the stored keys or modes directly also calls FloatCurve_Invalidate, and a new direct
 * edit needs the same call. The functions reach scripts through one table at the end, which can be
 * returned or registered.
 */
#include "bindings/objects/float_curve_bindings.h"

#include <cstring>

#include "objects/entities/curve_evaluate.h"
#include "objects/float_curve.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// The keys a script hands over: {pointer, count}. A negative or huge count
// or a null pointer with keys is taken as no keys.
struct CurveKeyView {
    const FloatCurveKey* keys;
    int32_t count;
    // Fills the struct out to the 16 bytes asserted below: 8 for the pointer, 4 for the count and
    // 4 here.
    uint32_t unused;
};
static_assert(sizeof(CurveKeyView) == 16);

constexpr const char kKeyIndexMessage[] = "The key index is out of range";
// What an index error answers for a key.
constexpr FloatCurveKey kFallbackKey{0.0f, 0.0f, 0.0f, 0.0f, 0, kCurveKeyDefaultWeight, kCurveKeyDefaultWeight};

// 16,777,216 keys; a count of exactly this many is still accepted.
constexpr int32_t kMaxCurveKeys = 1 << 24;

// Looks at the count alone, so a true result says nothing about the keys pointer; callers deal
// with that separately.
bool CountUsable(const CurveKeyView* view) {
    return view != nullptr && view->count > 0 && view->count <= kMaxCurveKeys;
}

// Keys a count says are there must lie in memory the script's runtime owns:
// the view is the script's to fill, its address too.
void RequireKeys(const CurveKeyView* view) {
    if (CountUsable(view)) ManagedArray_RequireElements("Curve keys", view->keys, view->count, sizeof(FloatCurveKey));
}

// Checks the view itself because FloatCurve_SetKeys comes here directly. An unusable view becomes
// a null pointer with count 0, so setting one replaces the curve's keys with none.
void Replace(FloatCurve* curve, const CurveKeyView* view) {
    RequireKeys(view);
    const bool usable = CountUsable(view) && view->keys != nullptr;
    FloatCurve_ReplaceKeys(curve, usable ? view->keys : nullptr, usable ? static_cast<uint64_t>(view->count) : 0);
}

// With 3 keys, 0 to 2 pass and 3 fails; an empty curve has no valid index.
bool IndexInRange(const FloatCurve* curve, int32_t index) {
    return index >= 0 && static_cast<uint64_t>(index) < curve->keys.count;
}

// Builds the error with the bad index and the current key count, then hands it to the slot.
// Callers place it after a failed IndexInRange, so it runs for bad indexes only and its result
// becomes the outcome of their check.
bool FailIndex(ScriptError* slot, const FloatCurve* curve, int32_t index) {
    ScriptError built{};
    return ValidatedCall_Fail(slot, *Script_MakeIndexOutOfRangeError(&built, kKeyIndexMessage, index,
                                                                       static_cast<int32_t>(curve->keys.count)));
}

FloatCurve* FloatCurve_Create(const CurveKeyView* view) {
    // Refused before the curve is made, so a bad view leaves nothing behind.
    RequireKeys(view);
    FloatCurve* curve = FloatCurve_New(__FILE__, 10);
    Replace(curve, view);
    return curve;
}

void FloatCurve_Destroy(FloatCurve* curve) { FloatCurve_Delete(curve, __FILE__, 17); }

// The identity test comes first, so two nulls are equal; a single null is unequal to any curve.
// Both pointers are therefore valid when dereferenced for the key comparison.
bool FloatCurve_Equals(const FloatCurve* a, const FloatCurve* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    return Curve_KeysEqual(*a, *b);
}

void FloatCurve_CopyFrom(FloatCurve* destination, const FloatCurve* source) {
    // Copying a curve onto itself ends here, so FloatCurve_ReplaceKeys is not given the
    // destination's own storage as its source.
    if (destination == source) return;
    Script_RequireObject(source, "source");
    FloatCurve_ReplaceKeys(destination, source->keys.data, source->keys.count);
    // The modes pass through CurveWrap_Normalise rather than being copied as they stand, so the
    // destination may hold a different number from the source.
    destination->modes[0] = static_cast<uint32_t>(CurveWrap_Normalise(static_cast<int32_t>(source->modes[0])));
    FloatCurve_Invalidate(destination);
    destination->modes[1] = static_cast<uint32_t>(CurveWrap_Normalise(static_cast<int32_t>(source->modes[1])));
    FloatCurve_Invalidate(destination);
}

float FloatCurve_Evaluate(const FloatCurve* curve, float time) { return Curve_Evaluate(curve, time, 0); }

// A borrowed view of the keys: the record keeps and fills its own data when
// it can, else takes the keys' storage itself; nothing is freed.
void FloatCurve_GetKeys(FloatCurve* curve, ScriptOutArray* out) {
    LabeledArray<FloatCurveKey> view;
    view.data = curve->keys.data;
    view.label = curve->keys.label;
    view.count = curve->keys.count;
    // The capacity sits above the low bit, which is set: 3 keys give 7. Capacity equals the count,
    // so the view shows no spare room.
    view.capacityWord = (curve->keys.count << 1) | 1;
    BindingArray_EndWrite(&view, out, 0);
}

void FloatCurve_SetKeys(FloatCurve* curve, const CurveKeyView* view) { Replace(curve, view); }

// Inserts a key with zero tangents, then smooths it and its direct neighbours, whose slopes depend
// on the new point. Landing at index 1 of what are now 4 keys smooths 0, 1 and 2; at either end
// the absent neighbour is skipped. An answer of -1 from Curve_AddKey is passed on with no
// smoothing. FloatCurveScript_AddKey, by contrast, leaves tangents as given.
int32_t FloatCurve_AddKeyAt(FloatCurve* curve, float time, float value) {
    const FloatCurveKey key{time, value, 0.0f, 0.0f, 0, kCurveKeyDefaultWeight, kCurveKeyDefaultWeight};
    const int32_t index = Curve_AddKey(curve, &key);
    if (index == -1) return -1;
    if (index > 0) Curve_SmoothTangents(curve, index - 1, 0.0f);
    Curve_SmoothTangents(curve, index, 0.0f);
    if (static_cast<uint64_t>(index) + 1 < curve->keys.count) Curve_SmoothTangents(curve, index + 1, 0.0f);
    return index;
}

// The engine's own FloatCurve_AddKey takes the key by reference and answers
// nothing; the script's answers the index.
int32_t FloatCurveScript_AddKey(FloatCurve* curve, const FloatCurveKey* key) { return Curve_AddKey(curve, key); }

int32_t FloatCurve_MoveKey(FloatCurve* curve, int32_t index, const FloatCurveKey* key) {
    // Copied before the move, so the value stays intact even if the reference points into the
    // curve's own keys, which the move may rearrange.
    const FloatCurveKey copy = *key;
    return ValidatedCall([&](ScriptError* error) { return !IndexInRange(curve, index) && FailIndex(error, curve, index); },
                         [&] { return Curve_MoveKey(curve, index, &copy); }, int32_t{0});
}

// Only the count drops to 0; the key storage stays with the curve.
void FloatCurve_ClearKeys(FloatCurve* curve) {
    FloatCurve_Invalidate(curve);
    curve->keys.count = 0;
}

void FloatCurve_RemoveKey(FloatCurve* curve, int32_t index) {
    ValidatedCall(
        [&](ScriptError* error) { return !IndexInRange(curve, index) && FailIndex(error, curve, index); },
        [&] {
            FloatCurve_Invalidate(curve);
            LabeledArray<FloatCurveKey>& keys = curve->keys;
            // Closes the gap by shifting later keys down, which keeps their order: removing index
            // 1 of 4 moves key 2 to 1 and key 3 to 2. The index check has already ruled out an
            // empty curve, so the decrement below cannot wrap.
            for (uint64_t i = static_cast<uint64_t>(index); i + 1 < keys.count; ++i) keys.data[i] = keys.data[i + 1];
            --keys.count;
            return 0;
        },
        0);
}

int32_t FloatCurve_GetKeyCount(const FloatCurve* curve) { return static_cast<int32_t>(curve->keys.count); }

// The key is written to out by value; a bad index gives kFallbackKey along with the error.
void FloatCurve_GetKey(const FloatCurve* curve, int32_t index, FloatCurveKey* out) {
    ValidatedCall(
        out, [&](ScriptError* error) { return !IndexInRange(curve, index) && FailIndex(error, curve, index); },
        [&] { return curve->keys.data[index]; }, kFallbackKey);
}

// The destination holds the key count, as the script sized it.
void FloatCurve_CopyKeysTo(const FloatCurve* curve, FloatCurveKey* const* destination) {
    // An empty curve may have no storage, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (curve->keys.count != 0)
        std::memcpy(*destination, curve->keys.data, curve->keys.count * sizeof(FloatCurveKey));
}

int32_t FloatCurve_GetHash(const FloatCurve* curve) { return FloatCurve_Hash(curve); }

void FloatCurve_SmoothTangents(FloatCurve* curve, int32_t index, float weight) {
    ValidatedCall([&](ScriptError* error) { return !IndexInRange(curve, index) && FailIndex(error, curve, index); },
                  [&] {
                      Curve_SmoothTangents(curve, index, weight);
                      return 0;
                  },
                  0);
}

// modes[0] holds the pre-wrap mode and modes[1] the post-wrap mode. Scripts use their own
// numbering, so getters and setters convert in opposite directions; a raw stored value should not
// be passed across.
int32_t FloatCurve_GetPreWrapMode(const FloatCurve* curve) {
    return CurveWrap_ToScript(static_cast<int32_t>(curve->modes[0]));
}
void FloatCurve_SetPreWrapMode(FloatCurve* curve, int32_t mode) {
    curve->modes[0] = static_cast<uint32_t>(CurveWrap_FromScript(mode));
    FloatCurve_Invalidate(curve);
}
int32_t FloatCurve_GetPostWrapMode(const FloatCurve* curve) {
    return CurveWrap_ToScript(static_cast<int32_t>(curve->modes[1]));
}
void FloatCurve_SetPostWrapMode(FloatCurve* curve, int32_t mode) {
    curve->modes[1] = static_cast<uint32_t>(CurveWrap_FromScript(mode));
    FloatCurve_Invalidate(curve);
}

// FloatCurveScript_AddKey is listed by hand because scripts know it as FloatCurve_AddKey, a name
// the engine's own function already uses.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT_NULL_ADDRESS(FloatCurve_Create, 0),
    ORRERY_ENTRY_POINT_NULL_TARGET(FloatCurve_Destroy),
    ORRERY_ENTRY_POINT_NULL_TARGET(FloatCurve_Equals),
    ORRERY_ENTRY_POINT(FloatCurve_CopyFrom),
    ORRERY_ENTRY_POINT_NULL_TARGET(FloatCurve_Evaluate),
    ORRERY_ENTRY_POINT(FloatCurve_GetKeys),
    ORRERY_ENTRY_POINT(FloatCurve_SetKeys),
    ORRERY_ENTRY_POINT(FloatCurve_AddKeyAt),
    Binding("FloatCurve_AddKey", &FloatCurveScript_AddKey),
    ORRERY_ENTRY_POINT(FloatCurve_MoveKey),
    ORRERY_ENTRY_POINT(FloatCurve_ClearKeys),
    ORRERY_ENTRY_POINT(FloatCurve_RemoveKey),
    ORRERY_ENTRY_POINT(FloatCurve_GetKeyCount),
    ORRERY_ENTRY_POINT(FloatCurve_GetKey),
    ORRERY_ENTRY_POINT(FloatCurve_CopyKeysTo),
    ORRERY_ENTRY_POINT(FloatCurve_GetHash),
    ORRERY_ENTRY_POINT(FloatCurve_SmoothTangents),
    ORRERY_ENTRY_POINT(FloatCurve_GetPreWrapMode),
    ORRERY_ENTRY_POINT(FloatCurve_SetPreWrapMode),
    ORRERY_ENTRY_POINT(FloatCurve_GetPostWrapMode),
    ORRERY_ENTRY_POINT(FloatCurve_SetPostWrapMode),
};

}  // namespace

BindingTable FloatCurve_Bindings() { return kBindings; }

void FloatCurve_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
