/*
 * Moves curves between callers and their owners as whole copies, and offers some of them as plain
 * numbers as well. A store checks its input, finds the target, skips equal keys, copies, shortens
 * the time span if needed and then notifies the owner. A read allocates a separate curve which the
 * caller hands back through FloatCurve_ReleaseCopy, so no caller of the getters holds a pointer
 * into a component. The number functions treat a curve as one constant: setters clamp and replace
 * the whole curve, getters read the first key.
 */
#include "audio/audio_emitter_curves.h"

#include <new>

#include "audio/audio_emitter_properties.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_ENGINE_CLASS(SingleCurveComponent, BaseComponent_Class(), 3303, kClassStored)

SingleCurveComponent::SingleCurveComponent(uint16_t label) : BaseComponent(label) {
    // The curve starts without keys, so reads must cope with an empty one until something is
    // stored.
    FloatCurve_InitDefault(&singleCurve);
}

SingleCurveComponent::~SingleCurveComponent() { FloatCurve_FreeKeys(&singleCurve); }

namespace {

// Returns a pointer into the emitter itself, or null outside 0..3; each caller has to test for
// null and log.
FloatCurve* CurveOfKind(AudioEmitter* emitter, int32_t kind) {
    switch (kind) {
        case 0:
            return &emitter->curveKind0;
        case 1:
            return &emitter->curveKind1;
        case 2:
            return &emitter->curveKind2;
        case 3:
            return &emitter->curveKind3;
        default:
            return nullptr;
    }
}

// The line comes from the caller, so the entry points at the check that failed and not at this
// helper.
void LogFor(const EngineObject* object, const char* message, int32_t line) {
    LogReport_Simple(message, __FILE__, line, object->instanceId);
}

// Steps 2, 4-7 of a store once the target is known (step 3).
void StoreInto(EngineObject* owner, FloatCurve* target, const FloatCurve& curve) {
    // Compares with the stored keys, which may already be scaled: a curve ending at 2 is kept
    // ending at 1, so passing it again counts as a change.
    if (Curve_KeysEqual(*target, curve)) return;
    FloatCurve_CopyAssign(target, curve);
    // The last key is taken as the end of the curve, which relies on keys being in time order. The
    // count test keeps count - 1 from wrapping on an empty curve.
    const float last = target->keys.count > 0 ? target->keys.data[target->keys.count - 1].time : kAudioCurveEmptyTime;
    // Keys at 0, 1 and 2 give the factor 1 / 2 and end up at 0, 0.5 and 1. Shorter curves are not
    // stretched.
    if (last > kAudioCurveTimeLimit) FloatCurve_ScaleTime(target, kAudioCurveTimeLimit / last);
    ChangeNotify_Fire(owner);
}

FloatCurve* CopyOut(const FloatCurve& source) {
    // This is raw memory with no constructor run, so FloatCurve_InitDefault must come before any
    // use of the fields.
    void* memory = MemoryLabel_Allocate(kAudioCurveObjectSize, 16, kAudioCurveLabel, __FILE__, __LINE__);
    auto* curve = static_cast<FloatCurve*>(memory);
    FloatCurve_InitDefault(curve);
    // Just the keys are taken over; the source's modes stay behind. As this fills the array
    // without FloatCurve_AddKey, the keys are prepared and the curve invalidated before it is
    // handed out.
    LabeledArray_AssignRange(curve->keys, source.keys.begin(), source.keys.end());
    Curve_PrepareKeys(curve);
    FloatCurve_Invalidate(curve);
    // Paired with HeldObject_Leave in FloatCurve_ReleaseCopy.
    HeldObject_Enter(curve);
    return curve;
}

float FirstValue(const FloatCurve& curve) { return curve.keys.count > 0 ? curve.keys.data[0].value : 0.0f; }

// Notifies even if the value is unchanged, unlike StoreInto.
void SetConstant(EngineObject* owner, FloatCurve* curve, float value) {
    FloatCurve_SetConstant(curve, value);
    ChangeNotify_Fire(owner);
}

}  // namespace

// CopyOut allocates by the constant but initialises a whole FloatCurve; a larger struct would
// write past the block.
static_assert(sizeof(FloatCurve) == kAudioCurveObjectSize);

// The checks run in order, so an empty curve with a bad kind logs the missing keys. Both logged
// cases still return kNone.
AudioError AudioEmitter_StoreCurve(AudioEmitter* emitter, int32_t kind, const FloatCurve* curve) {
    if (curve == nullptr) return AudioError::kNullArgument;
    if (curve->keys.count == 0) {
        LogFor(emitter, "An audio emitter curve needs at least one key", __LINE__);
        return AudioError::kNone;
    }
    FloatCurve* target = CurveOfKind(emitter, kind);
    if (target == nullptr) {
        LogFor(emitter, "Unknown audio emitter curve kind", __LINE__);
        return AudioError::kNone;
    }
    StoreInto(emitter, target, *curve);
    return AudioError::kNone;
}

AudioError SingleCurveComponent_StoreCurve(SingleCurveComponent* component, const FloatCurve* curve) {
    if (curve == nullptr) return AudioError::kNullArgument;
    if (curve->keys.count == 0) {
        LogFor(component, "A curve needs at least one key", __LINE__);
        return AudioError::kNone;
    }
    StoreInto(component, &component->singleCurve, *curve);
    return AudioError::kNone;
}

FloatCurve* AudioEmitter_GetCurve(const AudioEmitter* emitter, int32_t kind) {
    const FloatCurve* source = CurveOfKind(const_cast<AudioEmitter*>(emitter), kind);
    if (source == nullptr) {
        LogFor(emitter, "Unknown audio emitter curve kind", __LINE__);
        return nullptr;
    }
    return CopyOut(*source);
}

FloatCurve* SingleCurveComponent_GetCurve(const SingleCurveComponent* component) {
    return CopyOut(component->singleCurve);
}

void FloatCurve_ReleaseCopy(FloatCurve* curve) {
    if (curve == nullptr) return;
    // Leaves the held state while the curve is still intact, then frees the keys before the block
    // that points to them.
    HeldObject_Leave(curve);
    FloatCurve_FreeKeys(curve);
    MemoryLabel_Release(curve, kAudioCurveLabel, __FILE__, __LINE__);
}

float AudioEmitter_GetCurveKind1Value(const AudioEmitter* emitter) { return FirstValue(emitter->curveKind1); }

void AudioEmitter_SetCurveKind1Value(AudioEmitter* emitter, float value) {
    SetConstant(emitter, &emitter->curveKind1, Audio_ClampToLimit(value, kAudioCurveTimeLimit));
}

float AudioEmitter_GetCurveKind2Value(const AudioEmitter* emitter) { return FirstValue(emitter->curveKind2); }

void AudioEmitter_SetCurveKind2Value(AudioEmitter* emitter, float value) {
    SetConstant(emitter, &emitter->curveKind2, Audio_ClampToLimit(value, kAudioCurveKind2Limit));
}

float AudioEmitter_GetCurveKind3Value(const AudioEmitter* emitter) {
    return FirstValue(emitter->curveKind3) * kAudioCurveKind3Scale;
}

// Stored as a fraction of the scale: 90 becomes 90 / 360 = 0.25, and the getter multiplies it back
// to 90.
void AudioEmitter_SetCurveKind3Value(AudioEmitter* emitter, float value) {
    SetConstant(emitter, &emitter->curveKind3,
                Audio_ClampToLimit(value, kAudioCurveKind3Scale) / kAudioCurveKind3Scale);
}

// Clamps on reading too, because a curve stored whole may hold values outside 0..1. An empty curve
// reads as 0 * 2 - 1 = -1.
float SingleCurveComponent_GetValue(const SingleCurveComponent* component) {
    return Audio_ClampToLimit(FirstValue(component->singleCurve), kAudioCurveTimeLimit) * kAudioSingleCurveScale +
           kAudioSingleCurveOffset;
}

// Inverts the getter's mapping before clamping: 0 is stored as (0 + 1) / 2 = 0.5.
void SingleCurveComponent_SetValue(SingleCurveComponent* component, float value) {
    const float stored = (value - kAudioSingleCurveOffset) / kAudioSingleCurveScale;
    SetConstant(component, &component->singleCurve, Audio_ClampToLimit(stored, kAudioCurveTimeLimit));
}

}  // namespace orrery
