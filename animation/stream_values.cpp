/*
 * Reads and writes the values of an animation stream through small references. A ParamRef caches a
 * slot: resolving looks its index up in the binding tables and stamps it, and the slot then
 * indexes value and flag arrays found through self-relative offsets. Single accessors use the
 * cached slot as it stands, while bulk calls compare the stamp with the context's and resolve
 * stale references on the way. A SceneRef caches nothing and indexes the transform or property
 * bindings on each call. Resolving a scene property goes through g_scenePropertyHooks.
 */
#include "animation/stream_values.h"

#include <emmintrin.h>

#include <cstring>

namespace orrery {

ORRERY_HOOK_SLOT(ScenePropertyHooks, g_scenePropertyHooks, SceneProperty,
                 ORRERY_HOOK_FIELD(ScenePropertyHooks, resolve), ORRERY_HOOK_FIELD(ScenePropertyHooks, finalise))

namespace {

// Writes all four targets, so nothing from an earlier resolve remains. The key is never null when
// SceneProperty_Resolve calls this, so the binding counts as resolved afterwards.
void EngineResolve(const void* boundKey, ScenePropertyBinding* binding) {
    binding->targetA = const_cast<void*>(boundKey);
    binding->targetB = 0;
    binding->targetC = nullptr;
    binding->targetD = nullptr;
}
// The resolver made the key the whole target; without richer tables behind
// it there is nothing to settle, so the target is kept as it is.
void EngineFinalise(ScenePropertyBinding*, const BindingTables*) {}

// The array a self-relative header word points at, or null for offset 0.
template <class T>
T* Array(int64_t* word) {
    // An offset of 0 would point at the word itself, so it is free to mean absent. A word at
    // address 1000 holding 64 gives 1064, and the unsigned addition lets negative offsets reach
    // backwards.
    if (*word == 0) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(word) + static_cast<uintptr_t>(*word));
}

// A value array and its written flags share slot numbers, and any of the six pointers may be null.
// The slot counts are not carried along, so nothing here can check a slot's upper bound.
struct Arrays {
    float* floats;
    int32_t* ints;
    int32_t* kind9;
    uint8_t* floatWritten;
    uint8_t* intWritten;
    uint8_t* kind9Written;
};

// Inlined so that a bulk loop keeps the six pointers in registers.
[[gnu::always_inline]] inline Arrays ArraysOf(const StreamContext* context) {
    // Nothing on this path is checked: the context must have an output with both a value block and
    // a flag block. The pointers are fetched anew for each call and are not kept between calls.
    StreamOutput* output = *context->output;
    return {Array<float>(&output->values->header[kValueBlockFloatWord]),
            Array<int32_t>(&output->values->header[kValueBlockIntWord]),
            Array<int32_t>(&output->values->header[kValueBlockKind9Word]),
            Array<uint8_t>(&output->written->header[kWrittenFlagsFloatWord]),
            Array<uint8_t>(&output->written->header[kWrittenFlagsIntWord]),
            Array<uint8_t>(&output->written->header[kWrittenFlagsKind9Word])};
}

// Kinds 5, 6, 7 and 10, tested as one bit of a word rather than four compares.
constexpr uint32_t kFloatBackedKinds = (1u << 5) | (1u << 6) | (1u << 7) | (1u << 10);
// The range test has to come first, since shifting a 32-bit word by 32 or more is undefined; the
// cast turns a negative kind into a large one, which fails it too. Kind 10 finds its bit set, kind
// 9 does not.
bool FloatBacked(int32_t kind) {
    return static_cast<uint32_t>(kind) < 32 && ((kFloatBackedKinds >> static_cast<uint32_t>(kind)) & 1u) != 0;
}
constexpr int32_t kIntKind = 11;
constexpr int32_t kKind9 = 9;

// The member pointer chooses which column of the entry becomes the slot. An unbound reference is
// left untouched, one with a valid index gets the slot and the context's stamp, and any other is
// marked invalid.
void Resolve(ParamRef* ref, const StreamContext* context, int32_t ParamEntry::*field) {
    if (ref->stamp == kParamStampUnbound) return;
    const BindingTables* tables = context->bindings;
    // Widening through int64_t keeps the sign, so an index of -2 becomes a huge unsigned number
    // and fails the comparison instead of reading before the table.
    if (ref->index != -1 && static_cast<uint64_t>(static_cast<int64_t>(ref->index)) < tables->paramCount) {
        ref->slot = tables->paramEntries[ref->index].*field;
        ref->stamp = context->stamp;
        return;
    }
    // Slot -1 makes the single accessors answer their defaults and keeps the bulk test from taking
    // the reference as current.
    ref->slot = -1;
    ref->stamp = kParamStampInvalid;
}

// What tells the references of one bulk call that are current as they
// stand: stamped with the context's stamp (never 0), with an index, a slot
// and a kind. Bulk calls meet such references almost always, so the four
// words are compared at once; a test and branch per word costs more than
// the read they guard.
struct CurrentTest {
    __m128i words;  // the stamp, then the index, slot and kind a reference must not hold
    int mask;       // the lanes that must compare equal: the stamp's alone, or for stamp 0 a mask none gives
    int mask4;      // the same for four references in a row
};
// One 16-byte load reads these four words in this order, and the lanes of CurrentTest::words rely
// on it, so the fields cannot be moved on their own.
static_assert(offsetof(ParamRef, stamp) == 0 && offsetof(ParamRef, index) == 4 &&
              offsetof(ParamRef, slot) == 8 && offsetof(ParamRef, kind) == 12);

CurrentTest CurrentTestAt(int32_t stamp) {
    // Masks of four and sixteen lanes never reach 0b10000 and 0x10000.
    const bool bound = stamp != kParamStampUnbound;
    // With stamp 5, a reference {5, 2, 7, 10} matches in the stamp's lane alone and gives 0b0001.
    // Were its index -1, the second lane would match as well and give 0b0011, which is not
    // current.
    return {_mm_setr_epi32(stamp, -1, -1, 0), bound ? 0b0001 : 0b10000, bound ? 0x1111 : 0x10000};
}

__m128i Compare(const ParamRef& ref, const CurrentTest& test) {
    // The unaligned load is needed because an array of 32-bit fields does not guarantee 16-byte
    // alignment.
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&ref)), test.words);
}

bool IsCurrent(const ParamRef& ref, const CurrentTest& test) {
    return _mm_movemask_ps(_mm_castsi128_ps(Compare(ref, test))) == test.mask;
}

// The four compares narrowed to one byte per word, reference k in bits 4k
// to 4k + 3 of one mask: one test and branch for four references.
bool AreCurrent4(const ParamRef* refs, const CurrentTest& test) {
    // Lanes hold 0 or -1, which saturated packing keeps intact, and packing low before high keeps
    // the references in order. If only refs[2] had slot -1, the mask would be 0x1511 and not
    // 0x1111. Four references must be readable from refs on.
    const __m128i low = _mm_packs_epi32(Compare(refs[0], test), Compare(refs[1], test));
    const __m128i high = _mm_packs_epi32(Compare(refs[2], test), Compare(refs[3], test));
    return _mm_movemask_epi8(_mm_packs_epi16(low, high)) == test.mask4;
}

// A reference that is not current as it stands: resolved again in place
// unless unbound, without index or without kind, then handed on when that
// gives it a slot. Out of line, so the bulk loops hold only the current case.
template <class Op>
[[gnu::noinline]] void ResolveThen(ParamRef* ref, const StreamContext* context, int32_t i, const Op& op) {
    // A reference that fails here is skipped and stays as it was. One marked invalid earlier does
    // get through, so it is looked up again on each bulk call and recovers once its index fits the
    // table.
    if (ref->stamp == kParamStampUnbound || ref->index == -1 || ref->kind == 0) return;
    // Always takes the main slot, not altSlot, and changes the caller's reference, which is why
    // bulk calls need the array non-const.
    CachedIndex_Resolve(ref, context);
    if (ref->slot != -1) op(ref->kind, ref->slot, i);
}

template <class Op>
void TakePart(ParamRef* refs, const StreamContext* context, const CurrentTest& current, int32_t i, const Op& op) {
    if (IsCurrent(refs[i], current)) [[likely]]
        op(refs[i].kind, refs[i].slot, i);
    else
        ResolveThen(&refs[i], context, i, op);
}

// In array order, four at a time: a run of four current references (the
// usual case) costs one test.
template <class Op>
void EachTakingPart(const StreamContext* context, ParamRef* refs, int32_t count, const Op& op) {
    // The context's stamp is read once, so the whole call measures its references against the same
    // one.
    const CurrentTest current = CurrentTestAt(context->stamp);
    int32_t i = 0;
    // With count 10 this takes 0 to 3 and 4 to 7, and the loop at the end takes 8 and 9 singly.
    for (; i + 4 <= count; i += 4) {
        if (AreCurrent4(&refs[i], current)) [[likely]] {
            op(refs[i].kind, refs[i].slot, i);
            op(refs[i + 1].kind, refs[i + 1].slot, i + 1);
            op(refs[i + 2].kind, refs[i + 2].slot, i + 2);
            op(refs[i + 3].kind, refs[i + 3].slot, i + 3);
        } else {
            // One stale reference sends its group of four through the single path, still in order.
            // The order matters when two references share a slot, since the later store then
            // overwrites the earlier.
            for (int32_t k = i; k < i + 4; ++k) TakePart(refs, context, current, k, op);
        }
    }
    for (; i < count; ++i) TakePart(refs, context, current, i, op);
}

// The two lambdas have different types, so an operation is compiled once for each and the test
// disappears from the version that always answers true.
constexpr auto kHasArray = [](const void* array) { return array != nullptr; };
constexpr auto kHasEveryArray = [](const void*) { return true; };

// Runs op(has, arrays, kind, slot, i) for every reference taking part in a
// bulk call; null arrays or count <= 0 do nothing. A block is nearly always
// baked with every array the call reaches (`complete`); that loop gets a
// `has` that answers true without looking, so no test per slot. Any other
// block asks `has` of each array it reaches.
template <class Complete, class Op>
void BulkCall(const StreamContext* context, ParamRef* refs, const void* values, int32_t count,
              const Complete& complete, const Op& op) {
    // Comes before ArraysOf, so an empty call never touches the context or its output.
    if (refs == nullptr || values == nullptr || count <= 0) return;
    const Arrays a = ArraysOf(context);
    if (complete(a)) {
        EachTakingPart(context, refs, count,
                       [&](int32_t kind, int32_t slot, int32_t i) { op(kHasEveryArray, a, kind, slot, i); });
    } else {
        EachTakingPart(context, refs, count,
                       [&](int32_t kind, int32_t slot, int32_t i) { op(kHasArray, a, kind, slot, i); });
    }
}

// A block baked without an array has nothing to read or write there.
template <class Has, class T>
void Store(const Has& has, T* values, uint8_t* written, int32_t slot, T value) {
    // Without a value array the flag is not set either, so a flag always stands for a value that
    // was stored. A missing flag array does not stop the value.
    if (!has(values)) return;
    values[slot] = value;
    if (has(written)) written[slot] = 1;
}
template <class Has>
void StoreFloat(const Has& has, const Arrays& a, int32_t slot, float value) {
    Store(has, a.floats, a.floatWritten, slot, value);
}
template <class Has>
void StoreInt(const Has& has, const Arrays& a, int32_t slot, int32_t value) {
    Store(has, a.ints, a.intWritten, slot, value);
}
// The single setters have no bulk check in front of them, so their stores look at the arrays every
// time.
void StoreFloat(const Arrays& a, int32_t slot, float value) { StoreFloat(kHasArray, a, slot, value); }
void StoreInt(const Arrays& a, int32_t slot, int32_t value) { StoreInt(kHasArray, a, slot, value); }
template <class T>
T Read(const T* values, int32_t slot) {
    // A missing array reads as zero. The slot itself is not checked, so callers rule out negative
    // ones first.
    return values != nullptr ? values[slot] : T{};
}

// Every write variant asks the float flags, whatever the kind.
template <class Has>
bool SkipsWritten(const Has& has, const Arrays& a, bool skipWritten, int32_t slot) {
    // The flags are read while the call runs. If two references in one call share a float slot,
    // the first store sets the flag and the second is skipped.
    return skipWritten && has(a.floatWritten) && a.floatWritten[slot] != 0;
}

// The arrays each family of bulk calls reaches.
bool ReadsComplete(const Arrays& a) { return a.floats != nullptr && a.ints != nullptr; }
bool Kind9ReadsComplete(const Arrays& a) { return a.kind9 != nullptr; }
// Has to name every array the write operations touch, flags included. The loop chosen on a true
// answer has no null tests left, so an array left out here would be used through a null pointer.
bool WritesComplete(const Arrays& a) {
    return a.floats != nullptr && a.ints != nullptr && a.floatWritten != nullptr && a.intWritten != nullptr;
}
// Writing kind 9 also needs the float flags, because SkipsWritten reads those for any kind.
bool Kind9WritesComplete(const Arrays& a) {
    return a.kind9 != nullptr && a.kind9Written != nullptr && a.floatWritten != nullptr;
}

// An index of -1 turns into 4294967295 and falls outside the table. The result points into the
// table itself, so SceneProperty_Resolve can write through it; whether the property is enabled or
// bound is left to the caller.
ScenePropertyBinding* Property(const SceneRef* ref, const StreamContext* context) {
    const BindingTables* tables = context->bindings;
    const auto index = static_cast<uint32_t>(ref->index);
    return index < tables->propertyCount ? &tables->propertyBindings[index] : nullptr;
}

template <class T, class Read>
void BulkProperties(const StreamContext* context, const SceneRef* refs, T* out, int32_t count, Read&& read) {
    if (refs == nullptr || out == nullptr) return;
    const BindingTables* tables = context->bindings;
    for (int32_t i = 0; i < count; ++i) {
        // Skipped entries leave out[i] as the caller had it, where the single getters answer 0.
        // The bulk calls are stricter as well: they want the reference enabled and the binding to
        // have a key.
        if (refs[i].enabled == 0 || refs[i].index == -1) continue;
        const auto index = static_cast<uint32_t>(refs[i].index);
        if (index >= tables->propertyCount || tables->propertyBindings[index].boundKey == nullptr) continue;
        out[i] = read(tables->propertyBindings[index]);
    }
}

// The node of a bound transform binding whose record lies inside its
// hierarchy, as a handle; false otherwise.
bool TransformOf(const SceneRef* ref, const StreamContext* context, TransformHandle* out) {
    const BindingTables* tables = context->bindings;
    const auto index = static_cast<uint32_t>(ref->index);
    if (index >= tables->transformCount) return false;
    const SceneTransformBinding& binding = tables->transformBindings[index];
    if (binding.node == nullptr || binding.hierarchy == nullptr) return false;
    // The cast rejects negative indexes along with those past the last node, so the getters can
    // index localTransforms directly. On false the handle is not written and must not be used.
    if (static_cast<uint32_t>(binding.index) >= binding.hierarchy->nodeCount) return false;
    *out = {binding.hierarchy, static_cast<uint32_t>(binding.index)};
    return true;
}

Vector3f Xyz(const Float4& v) { return {v.x, v.y, v.z}; }
Quaternionf Normalised(const Float4& q) {
    const Quaternionf raw{q.x, q.y, q.z, q.w};
    Quaternionf out;
    Quaternion_Normalize(&out, &raw);
    return out;
}
constexpr Vector3f kZero{0, 0, 0};

}  // namespace

ScenePropertyHooks SceneProperty_EngineHooks() { return {&EngineResolve, &EngineFinalise}; }

// Looks only at the node. It can be true while the getters still answer defaults, because they
// also need a hierarchy and an index inside it.
bool SceneTransform_IsBound(const SceneRef* ref, const StreamContext* context) {
    const BindingTables* tables = context->bindings;
    const auto index = static_cast<uint32_t>(ref->index);
    return index < tables->transformCount && tables->transformBindings[index].node != nullptr;
}

void SceneTransform_GetLocalPosition(const SceneRef* ref, const StreamContext* context, Vector3f* out) {
    TransformHandle h;
    *out = TransformOf(ref, context, &h) ? Xyz(h.tree->localTransforms[h.index].position) : kZero;
}
// Without a usable binding the scale is zero, not one, so a caller that multiplies by it should
// ask whether the transform is bound.
void SceneTransform_GetLocalScale(const SceneRef* ref, const StreamContext* context, Vector3f* out) {
    TransformHandle h;
    *out = TransformOf(ref, context, &h) ? Xyz(h.tree->localTransforms[h.index].scale) : kZero;
}
void SceneTransform_GetLocalRotation(const SceneRef* ref, const StreamContext* context, Quaternionf* out) {
    TransformHandle h;
    *out = TransformOf(ref, context, &h) ? Normalised(h.tree->localTransforms[h.index].rotation) : QuaternionFallback;
}
void SceneTransform_GetLocalTRS(const SceneRef* ref, const StreamContext* context, Vector3f* position,
                                Quaternionf* rotation, Vector3f* scale) {
    // Each part does its own lookup and falls back on its own: zero position, QuaternionFallback
    // and zero scale.
    SceneTransform_GetLocalPosition(ref, context, position);
    SceneTransform_GetLocalRotation(ref, context, rotation);
    SceneTransform_GetLocalScale(ref, context, scale);
}
void SceneTransform_GetWorldPosition(const SceneRef* ref, const StreamContext* context, Vector3f* out) {
    TransformHandle h;
    Float4 position{};
    if (TransformOf(ref, context, &h)) TransformTree_WorldPosition(h, &position);
    *out = Xyz(position);
}
void SceneTransform_GetWorldRotation(const SceneRef* ref, const StreamContext* context, Quaternionf* out) {
    TransformHandle h;
    if (!TransformOf(ref, context, &h)) {
        *out = QuaternionFallback;
        return;
    }
    Quaternionf rotation;
    // Takes pointers to the two halves of the handle. The result is passed on as it comes, not
    // normalised here.
    TransformTree_WorldRotation2(&rotation, &h.index, &h.tree);
    *out = rotation;
}
void SceneTransform_GetWorldPositionRotation(const SceneRef* ref, const StreamContext* context, Vector3f* position,
                                             Quaternionf* rotation) {
    TransformHandle h;
    // Without a transform the zeros go through Normalised as well, so Quaternion_Normalize decides
    // which rotation comes out.
    Float4 p{}, r{0, 0, 0, 0};
    if (TransformOf(ref, context, &h)) TransformTree_WorldPositionRotation(h, &p, &r);
    *position = Xyz(p);
    *rotation = Normalised(r);
}
void SceneTransform_GetWorldMatrix(const SceneRef* ref, const StreamContext* context, float* out) {
    TransformHandle h;
    // Stays the identity when there is no usable transform. The caller's buffer must have room for
    // sixteen floats.
    Matrix4x4f m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    if (TransformOf(ref, context, &h)) TransformTree_WorldMatrix(h, &m);
    std::memcpy(out, m.m, sizeof m.m);
}

void CachedIndex_Resolve(ParamRef* ref, const StreamContext* context) { Resolve(ref, context, &ParamEntry::slot); }
void CachedIndex_ResolveAlt(ParamRef* ref, const StreamContext* context) {
    Resolve(ref, context, &ParamEntry::altSlot);
}

// Does not look at the kind or the stamp: it reads the float array at whatever slot the last
// resolve left, and a negative slot answers 0.
float ParamRef_GetFloat(const ParamRef* ref, const StreamContext* context) {
    return ref->slot < 0 ? 0.0f : Read(ArraysOf(context).floats, ref->slot);
}
void ParamRef_SetFloat(const ParamRef* ref, const StreamContext* context, float value) {
    if (ref->slot >= 0) StoreFloat(ArraysOf(context), ref->slot, value);
}
// Anything other than zero counts as true, a NaN included.
bool ParamRef_GetBool(const ParamRef* ref, const StreamContext* context) {
    return ref->slot >= 0 && Read(ArraysOf(context).floats, ref->slot) != 0.0f;
}
void ParamRef_SetBool(const ParamRef* ref, const StreamContext* context, bool value) {
    if (ref->slot >= 0) StoreFloat(ArraysOf(context), ref->slot, value ? kParamTrueValue : 0.0f);
}
int32_t ParamRef_GetInt(const ParamRef* ref, const StreamContext* context) {
    if (ref->slot < 0) return 0;
    const Arrays a = ArraysOf(context);
    // Kind 10 is kept in the float array, so 2.75 reads as 2. The other float-backed kinds, 5, 6
    // and 7, answer 0 here, although ParamRefs_GetInts converts them.
    if (ref->kind == 10) return Float_TruncateToInt32(Read(a.floats, ref->slot));
    if (ref->kind == kKind9 || ref->kind == kIntKind) return Read(a.ints, ref->slot);
    return 0;
}
void ParamRef_SetInt(const ParamRef* ref, const StreamContext* context, int32_t value) {
    if (ref->slot < 0) return;
    // Floats hold whole numbers exactly only up to 16777216, so 16777217 is stored as 16777216.
    // Kinds other than 10 and 11 store nothing.
    if (ref->kind == 10) StoreFloat(ArraysOf(context), ref->slot, static_cast<float>(value));
    if (ref->kind == kIntKind) StoreInt(ArraysOf(context), ref->slot, value);
}
void ParamRef_GetKind9(const ParamRef* ref, const StreamContext* context, int32_t* out) {
    *out = ref->kind == kKind9 && ref->slot >= 0 ? Read(ArraysOf(context).kind9, ref->slot) : 0;
}
void ParamRef_SetKind9(const ParamRef* ref, const StreamContext* context, int32_t value) {
    if (ref->kind != kKind9 || ref->slot < 0) return;
    const Arrays a = ArraysOf(context);
    Store(kHasArray, a.kind9, a.kind9Written, ref->slot, value);
}
// Reads the float flags, the same ones SkipsWritten asks. A negative slot or a missing flag array
// answers false.
bool ParamRef_WasWritten(const ParamRef* ref, const StreamContext* context) {
    return ref->slot >= 0 && Read(ArraysOf(context).floatWritten, ref->slot) != 0;
}

void ParamRefs_GetInts(const StreamContext* context, ParamRef* refs, int32_t* out, int32_t count) {
    BulkCall(context, refs, out, count, ReadsComplete,
             [&](const auto& has, const Arrays& a, int32_t kind, int32_t slot, int32_t i) {
                 // A kind that is neither float-backed nor 11 matches no branch and leaves out[i]
                 // alone, as does a reference without a slot. Callers that need a default must
                 // fill the output first.
                 if (FloatBacked(kind)) {
                     if (has(a.floats)) out[i] = Float_TruncateToInt32(a.floats[slot]);
                 } else if (kind == kIntKind) {
                     if (has(a.ints)) out[i] = a.ints[slot];
                 }
             });
}
void ParamRefs_GetFloats(const StreamContext* context, ParamRef* refs, float* out, int32_t count) {
    BulkCall(context, refs, out, count, ReadsComplete,
             [&](const auto& has, const Arrays& a, int32_t kind, int32_t slot, int32_t i) {
                 if (FloatBacked(kind)) {
                     if (has(a.floats)) out[i] = a.floats[slot];
                 } else if (kind == kIntKind) {
                     if (has(a.ints)) out[i] = static_cast<float>(a.ints[slot]);
                 }
             });
}
void ParamRefs_GetKind9(const StreamContext* context, ParamRef* refs, int32_t* out, int32_t count) {
    BulkCall(context, refs, out, count, Kind9ReadsComplete,
             [&](const auto& has, const Arrays& a, int32_t kind, int32_t slot, int32_t i) {
                 if (kind == kKind9 && has(a.kind9)) out[i] = a.kind9[slot];
             });
}
void ParamRefs_SetInts(const StreamContext* context, ParamRef* refs, const int32_t* values, int32_t count,
                       bool skipWritten) {
    BulkCall(context, refs, values, count, WritesComplete,
             [&](const auto& has, const Arrays& a, int32_t kind, int32_t slot, int32_t i) {
                 // Stands before both stores, so a skipped slot keeps its value and its flags.
                 if (SkipsWritten(has, a, skipWritten, slot)) return;
                 if (FloatBacked(kind)) StoreFloat(has, a, slot, static_cast<float>(values[i]));
                 if (kind == kIntKind) StoreInt(has, a, slot, values[i]);
             });
}
void ParamRefs_SetFloats(const StreamContext* context, ParamRef* refs, const float* values, int32_t count,
                         bool skipWritten) {
    BulkCall(context, refs, values, count, WritesComplete,
             [&](const auto& has, const Arrays& a, int32_t kind, int32_t slot, int32_t i) {
                 if (SkipsWritten(has, a, skipWritten, slot)) return;
                 if (FloatBacked(kind)) StoreFloat(has, a, slot, values[i]);
                 // A float meant for an integer slot loses its fraction: 3.9 is stored as 3.
                 if (kind == kIntKind) StoreInt(has, a, slot, Float_TruncateToInt32(values[i]));
             });
}
void ParamRefs_SetKind9(const StreamContext* context, ParamRef* refs, const int32_t* values, int32_t count,
                        bool skipWritten) {
    BulkCall(context, refs, values, count, Kind9WritesComplete,
             [&](const auto& has, const Arrays& a, int32_t kind, int32_t slot, int32_t i) {
                 if (SkipsWritten(has, a, skipWritten, slot)) return;
                 if (kind == kKind9) Store(has, a.kind9, a.kind9Written, slot, values[i]);
             });
}

bool SceneProperty_IsBound(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* binding = Property(ref, context);
    return binding != nullptr && binding->boundKey != nullptr;
}
bool SceneProperty_IsResolved(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* b = Property(ref, context);
    // One target is enough, whichever it is; the engine's resolver fills only targetA.
    return b != nullptr && (b->targetA != nullptr || b->targetB != 0 || b->targetC != nullptr || b->targetD != nullptr);
}
void SceneProperty_Resolve(const SceneRef* ref, const StreamContext* context) {
    ScenePropertyBinding* binding = Property(ref, context);
    if (binding == nullptr) return;
    // Without a key there is nothing to resolve, but finalise still runs. It comes second because
    // it settles the targets that resolve has just written.
    if (binding->boundKey != nullptr) g_scenePropertyHooks->resolve(binding->boundKey, binding);
    g_scenePropertyHooks->finalise(binding, context->bindings);
}
// Reads the stored value whether or not the property is bound, so 0 can be a real value or a
// reference outside the table.
float SceneProperty_GetFloat(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* binding = Property(ref, context);
    return binding != nullptr ? binding->floatValue : 0.0f;
}
int32_t SceneProperty_GetInt(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* binding = Property(ref, context);
    return binding != nullptr ? Float_TruncateToInt32(binding->floatValue) : 0;
}
// Returns the binding's integer field untouched, where SceneProperty_GetInt converts the float
// field; the two can differ for the same property.
int32_t SceneProperty_GetIntRaw(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* binding = Property(ref, context);
    return binding != nullptr ? binding->intValue : 0;
}
bool SceneProperty_GetBool(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* binding = Property(ref, context);
    return binding != nullptr && binding->floatValue != 0.0f;
}

void SceneProperties_GetInts(const StreamContext* context, const SceneRef* refs, int32_t* out, int32_t count) {
    BulkProperties(context, refs, out, count,
                   [](const ScenePropertyBinding& b) { return Float_TruncateToInt32(b.floatValue); });
}
void SceneProperties_GetFloats(const StreamContext* context, const SceneRef* refs, float* out, int32_t count) {
    BulkProperties(context, refs, out, count, [](const ScenePropertyBinding& b) { return b.floatValue; });
}
// Takes the integer field as stored, with no conversion, under the same skipping rules as the
// other two bulk reads.
void SceneProperties_GetIntsRaw(const StreamContext* context, const SceneRef* refs, int32_t* out, int32_t count) {
    BulkProperties(context, refs, out, count, [](const ScenePropertyBinding& b) { return b.intValue; });
}

}  // namespace orrery
