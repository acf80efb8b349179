#include "animation/stream_values.h"

#include <emmintrin.h>

#include <cstring>

namespace orrery {

ORRERY_HOOK_SLOT(ScenePropertyHooks, g_scenePropertyHooks, SceneProperty,
                 ORRERY_HOOK_FIELD(ScenePropertyHooks, resolve), ORRERY_HOOK_FIELD(ScenePropertyHooks, finalise))

namespace {

void EngineResolve(const void* boundKey, ScenePropertyBinding* binding) {
    binding->targetA = const_cast<void*>(boundKey);
    binding->targetB = 0;
    binding->targetC = nullptr;
    binding->targetD = nullptr;
}
void EngineFinalise(ScenePropertyBinding*, const BindingTables*) {}

// The array a self-relative header word points at, or null for offset 0.
template <class T>
T* Array(int64_t* word) {
    if (*word == 0) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(word) + static_cast<uintptr_t>(*word));
}

struct Arrays {
    float* floats;
    int32_t* ints;
    int32_t* kind9;
    uint8_t* floatWritten;
    uint8_t* intWritten;
    uint8_t* kind9Written;
};

Arrays ArraysOf(const StreamContext* context) {
    StreamOutput* output = *context->output;
    return {Array<float>(&output->values->header[kValueBlockFloatWord]),
            Array<int32_t>(&output->values->header[kValueBlockIntWord]),
            Array<int32_t>(&output->values->header[kValueBlockKind9Word]),
            Array<uint8_t>(&output->written->header[kWrittenFlagsFloatWord]),
            Array<uint8_t>(&output->written->header[kWrittenFlagsIntWord]),
            Array<uint8_t>(&output->written->header[kWrittenFlagsKind9Word])};
}

bool FloatBacked(int32_t kind) { return kind == 5 || kind == 6 || kind == 7 || kind == 10; }
constexpr int32_t kIntKind = 11;
constexpr int32_t kKind9 = 9;

void Resolve(ParamRef* ref, const StreamContext* context, int32_t ParamEntry::*field) {
    if (ref->stamp == kParamStampUnbound) return;
    const BindingTables* tables = context->bindings;
    if (ref->index != -1 && static_cast<uint64_t>(static_cast<int64_t>(ref->index)) < tables->paramCount) {
        ref->slot = tables->paramEntries[ref->index].*field;
        ref->stamp = context->stamp;
        return;
    }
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
};
static_assert(offsetof(ParamRef, stamp) == 0 && offsetof(ParamRef, index) == 4 &&
              offsetof(ParamRef, slot) == 8 && offsetof(ParamRef, kind) == 12);

CurrentTest CurrentTestAt(int32_t stamp) {
    // A four-lane mask never reaches 0b10000.
    return {_mm_setr_epi32(stamp, -1, -1, 0), stamp != kParamStampUnbound ? 0b0001 : 0b10000};
}

bool IsCurrent(const ParamRef& ref, const CurrentTest& test) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ref));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(words, test.words))) == test.mask;
}

// The slot of a reference that is not current as it stands, or -1: resolved
// again in place unless unbound, without index or without kind. Out of line,
// so the bulk loops hold only the current case.
[[gnu::noinline]] int32_t ResolvedSlot(ParamRef* ref, const StreamContext* context) {
    if (ref->stamp == kParamStampUnbound || ref->index == -1 || ref->kind == 0) return -1;
    CachedIndex_Resolve(ref, context);
    return ref->slot;
}

// The slot of a reference that takes part in a bulk call, or -1.
int32_t CurrentSlot(ParamRef* ref, const StreamContext* context, const CurrentTest& current) {
    return IsCurrent(*ref, current) ? ref->slot : ResolvedSlot(ref, context);
}

template <class T, class Read>
void BulkRead(const StreamContext* context, ParamRef* refs, T* out, int32_t count, Read&& read) {
    if (refs == nullptr || out == nullptr || count <= 0) return;
    const Arrays arrays = ArraysOf(context);
    const CurrentTest current = CurrentTestAt(context->stamp);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t slot = CurrentSlot(&refs[i], context, current);
        if (slot != -1) read(arrays, refs[i].kind, slot, &out[i]);
    }
}

template <class T, class Write>
void BulkWrite(const StreamContext* context, ParamRef* refs, const T* values, int32_t count, bool skipWritten,
               Write&& write) {
    if (refs == nullptr || values == nullptr || count <= 0) return;
    const Arrays arrays = ArraysOf(context);
    const CurrentTest current = CurrentTestAt(context->stamp);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t slot = CurrentSlot(&refs[i], context, current);
        if (slot == -1) continue;
        // Every variant asks the float flags, whatever the kind.
        if (skipWritten && arrays.floatWritten != nullptr && arrays.floatWritten[slot] != 0) continue;
        write(arrays, refs[i].kind, slot, values[i]);
    }
}

// A block baked without an array has nothing to read or write there.
template <class T>
void Store(T* values, uint8_t* written, int32_t slot, T value) {
    if (values == nullptr) return;
    values[slot] = value;
    if (written != nullptr) written[slot] = 1;
}
void StoreFloat(const Arrays& a, int32_t slot, float value) { Store(a.floats, a.floatWritten, slot, value); }
void StoreInt(const Arrays& a, int32_t slot, int32_t value) { Store(a.ints, a.intWritten, slot, value); }
template <class T>
T Read(const T* values, int32_t slot) {
    return values != nullptr ? values[slot] : T{};
}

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

bool SceneTransform_IsBound(const SceneRef* ref, const StreamContext* context) {
    const BindingTables* tables = context->bindings;
    const auto index = static_cast<uint32_t>(ref->index);
    return index < tables->transformCount && tables->transformBindings[index].node != nullptr;
}

void SceneTransform_GetLocalPosition(const SceneRef* ref, const StreamContext* context, Vector3f* out) {
    TransformHandle h;
    *out = TransformOf(ref, context, &h) ? Xyz(h.tree->localTransforms[h.index].position) : kZero;
}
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
    TransformTree_WorldRotation2(&rotation, &h.index, &h.tree);
    *out = rotation;
}
void SceneTransform_GetWorldPositionRotation(const SceneRef* ref, const StreamContext* context, Vector3f* position,
                                             Quaternionf* rotation) {
    TransformHandle h;
    Float4 p{}, r{0, 0, 0, 0};
    if (TransformOf(ref, context, &h)) TransformTree_WorldPositionRotation(h, &p, &r);
    *position = Xyz(p);
    *rotation = Normalised(r);
}
void SceneTransform_GetWorldMatrix(const SceneRef* ref, const StreamContext* context, float* out) {
    TransformHandle h;
    Matrix4x4f m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    if (TransformOf(ref, context, &h)) TransformTree_WorldMatrix(h, &m);
    std::memcpy(out, m.m, sizeof m.m);
}

void CachedIndex_Resolve(ParamRef* ref, const StreamContext* context) { Resolve(ref, context, &ParamEntry::slot); }
void CachedIndex_ResolveAlt(ParamRef* ref, const StreamContext* context) {
    Resolve(ref, context, &ParamEntry::altSlot);
}

float ParamRef_GetFloat(const ParamRef* ref, const StreamContext* context) {
    return ref->slot < 0 ? 0.0f : Read(ArraysOf(context).floats, ref->slot);
}
void ParamRef_SetFloat(const ParamRef* ref, const StreamContext* context, float value) {
    if (ref->slot >= 0) StoreFloat(ArraysOf(context), ref->slot, value);
}
bool ParamRef_GetBool(const ParamRef* ref, const StreamContext* context) {
    return ref->slot >= 0 && Read(ArraysOf(context).floats, ref->slot) != 0.0f;
}
void ParamRef_SetBool(const ParamRef* ref, const StreamContext* context, bool value) {
    if (ref->slot >= 0) StoreFloat(ArraysOf(context), ref->slot, value ? kParamTrueValue : 0.0f);
}
int32_t ParamRef_GetInt(const ParamRef* ref, const StreamContext* context) {
    if (ref->slot < 0) return 0;
    const Arrays a = ArraysOf(context);
    if (ref->kind == 10) return Float_TruncateToInt32(Read(a.floats, ref->slot));
    if (ref->kind == kKind9 || ref->kind == kIntKind) return Read(a.ints, ref->slot);
    return 0;
}
void ParamRef_SetInt(const ParamRef* ref, const StreamContext* context, int32_t value) {
    if (ref->slot < 0) return;
    if (ref->kind == 10) StoreFloat(ArraysOf(context), ref->slot, static_cast<float>(value));
    if (ref->kind == kIntKind) StoreInt(ArraysOf(context), ref->slot, value);
}
void ParamRef_GetKind9(const ParamRef* ref, const StreamContext* context, int32_t* out) {
    *out = ref->kind == kKind9 && ref->slot >= 0 ? Read(ArraysOf(context).kind9, ref->slot) : 0;
}
void ParamRef_SetKind9(const ParamRef* ref, const StreamContext* context, int32_t value) {
    if (ref->kind != kKind9 || ref->slot < 0) return;
    const Arrays a = ArraysOf(context);
    Store(a.kind9, a.kind9Written, ref->slot, value);
}
bool ParamRef_WasWritten(const ParamRef* ref, const StreamContext* context) {
    return ref->slot >= 0 && Read(ArraysOf(context).floatWritten, ref->slot) != 0;
}

void ParamRefs_GetInts(const StreamContext* context, ParamRef* refs, int32_t* out, int32_t count) {
    BulkRead(context, refs, out, count, [](const Arrays& a, int32_t kind, int32_t slot, int32_t* value) {
        if (FloatBacked(kind) && a.floats != nullptr) *value = Float_TruncateToInt32(a.floats[slot]);
        if (kind == kIntKind && a.ints != nullptr) *value = a.ints[slot];
    });
}
void ParamRefs_GetFloats(const StreamContext* context, ParamRef* refs, float* out, int32_t count) {
    BulkRead(context, refs, out, count, [](const Arrays& a, int32_t kind, int32_t slot, float* value) {
        if (FloatBacked(kind) && a.floats != nullptr) *value = a.floats[slot];
        if (kind == kIntKind && a.ints != nullptr) *value = static_cast<float>(a.ints[slot]);
    });
}
void ParamRefs_GetKind9(const StreamContext* context, ParamRef* refs, int32_t* out, int32_t count) {
    BulkRead(context, refs, out, count, [](const Arrays& a, int32_t kind, int32_t slot, int32_t* value) {
        if (kind == kKind9 && a.kind9 != nullptr) *value = a.kind9[slot];
    });
}
void ParamRefs_SetInts(const StreamContext* context, ParamRef* refs, const int32_t* values, int32_t count,
                       bool skipWritten) {
    BulkWrite(context, refs, values, count, skipWritten, [](const Arrays& a, int32_t kind, int32_t slot, int32_t v) {
        if (FloatBacked(kind)) StoreFloat(a, slot, static_cast<float>(v));
        if (kind == kIntKind) StoreInt(a, slot, v);
    });
}
void ParamRefs_SetFloats(const StreamContext* context, ParamRef* refs, const float* values, int32_t count,
                         bool skipWritten) {
    BulkWrite(context, refs, values, count, skipWritten, [](const Arrays& a, int32_t kind, int32_t slot, float v) {
        if (FloatBacked(kind)) StoreFloat(a, slot, v);
        if (kind == kIntKind) StoreInt(a, slot, Float_TruncateToInt32(v));
    });
}
void ParamRefs_SetKind9(const StreamContext* context, ParamRef* refs, const int32_t* values, int32_t count,
                        bool skipWritten) {
    BulkWrite(context, refs, values, count, skipWritten, [](const Arrays& a, int32_t kind, int32_t slot, int32_t v) {
        if (kind == kKind9) Store(a.kind9, a.kind9Written, slot, v);
    });
}

bool SceneProperty_IsBound(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* binding = Property(ref, context);
    return binding != nullptr && binding->boundKey != nullptr;
}
bool SceneProperty_IsResolved(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* b = Property(ref, context);
    return b != nullptr && (b->targetA != nullptr || b->targetB != 0 || b->targetC != nullptr || b->targetD != nullptr);
}
void SceneProperty_Resolve(const SceneRef* ref, const StreamContext* context) {
    ScenePropertyBinding* binding = Property(ref, context);
    if (binding == nullptr) return;
    if (binding->boundKey != nullptr) g_scenePropertyHooks->resolve(binding->boundKey, binding);
    g_scenePropertyHooks->finalise(binding, context->bindings);
}
float SceneProperty_GetFloat(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* binding = Property(ref, context);
    return binding != nullptr ? binding->floatValue : 0.0f;
}
int32_t SceneProperty_GetInt(const SceneRef* ref, const StreamContext* context) {
    const ScenePropertyBinding* binding = Property(ref, context);
    return binding != nullptr ? Float_TruncateToInt32(binding->floatValue) : 0;
}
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
void SceneProperties_GetIntsRaw(const StreamContext* context, const SceneRef* refs, int32_t* out, int32_t count) {
    BulkProperties(context, refs, out, count, [](const ScenePropertyBinding& b) { return b.intValue; });
}

}  // namespace orrery
