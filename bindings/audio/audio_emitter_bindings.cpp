/*
 * Exposes audio emitters and the single-curve component to scripts as one table of named entry
 * points. Many entries are engine functions passed through Forward; the wrappers written out here
 * cover the cases where the two sides differ, turning instance ids into managed objects and back,
 * bytes into bools and engine errors into script errors. Plain settings are read straight from the
 * emitter's fields but written through engine setters. A wrapper often shares its name with the
 * engine function it calls, so the engine one is reached by its orrery:: qualification.
 */
#include "bindings/audio/audio_emitter_bindings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "audio/audio_emitter.h"
#include "audio/audio_emitter_curves.h"
#include "audio/audio_emitter_properties.h"
#include "bindings/audio/audio_level_setter.h"
#include "bindings/audio/audio_script_support.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// The emitter keeps an instance id rather than a managed reference, so the wrapper is resolved
// from the id on each call.
ScriptObject* AudioEmitter_GetAsset(AudioEmitter* emitter) { return ObjectReferenceProperty::Get(emitter->assetId); }
// Resolved from the stored id in the same way as the asset.
ScriptObject* AudioEmitter_GetOutputTarget(AudioEmitter* emitter) {
    return ObjectReferenceProperty::Get(emitter->outputTargetId);
}
// The managed segment {object, valueA, valueB, valueC, valueD, valueE,
// valueF}: the native record without the engine's own word, the object id
// resolved to its wrapper.
inline constexpr char kAudioSegmentClassName[] = "AudioSegment";
// Mirrors one element of the managed array, which is filled by a raw byte copy, so order, sizes
// and padding have to match the managed AudioSegment exactly. Change both sides together.
struct ManagedAudioSegment {
    ScriptObject* object;
    uint64_t valueA;
    int32_t valueB;
    int32_t valueC;
    uint64_t valueD;
    uint64_t valueE;
    int32_t valueF;
};
// With 8-byte pointers, object and valueA fill bytes 0 to 15, valueB and valueC share 16 to 23, so
// valueD starts at 24 and valueE at 32; valueF at 40 is followed by 4 bytes of padding, which
// gives 48. A changed field stops the build here instead of shifting the values scripts read.
static_assert(sizeof(ManagedAudioSegment) == 48);
static_assert(offsetof(ManagedAudioSegment, valueD) == 24);
static_assert(offsetof(ManagedAudioSegment, valueF) == 40);

// Makes a new managed array on each call, so a script that edits the result does not touch the
// emitter's own records. The count is checked first, then the array is allocated at its full size
// and filled element by element.
ScriptObject* AudioEmitter_GetSegments(AudioEmitter* emitter) {
    // A null list counts as zero records, so the script gets an empty array rather than null.
    const LabeledArray<AudioSegmentRecord>* segments = orrery::AudioEmitter_GetSegments(emitter);
    const uint64_t n = segments != nullptr ? segments->count : 0;
    // The check has to come before the cast to uint32_t below: a count of 4294967297 would be
    // narrowed to an array of 1 element while the loop still ran over the full 64-bit count.
    if (n > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Segment array", static_cast<int64_t>(n), INT32_MAX);
    ScriptClass* segmentClass = ManagedClass_Require(kAudioClassImage, kAudioClassNamespace, kAudioSegmentClassName);
    ScriptObject* array = nullptr;
    // The array stays in this local slot for the whole loop, and its data address is asked for
    // again in each round instead of being kept.
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), segmentClass,
                                                       static_cast<uint32_t>(n)));
    for (uint64_t i = 0; i < n; ++i) {
        const AudioSegmentRecord& record = segments->data[i];
        // The wrapper gets a slot of its own because it is made before the element's address is
        // taken and stored only after the other fields are copied.
        ScriptObject* wrapper = nullptr;
        ScriptSlot_Store(&wrapper, InstanceId_ToManagedWrapper(record.objectId));
        // Taken after the wrapper is made: making it may have collected.
        auto* element = reinterpret_cast<ManagedAudioSegment*>(ScriptArray_Data(array)) + i;
        // The object member is null only as a filler here; the copy below skips it.
        ManagedAudioSegment values{nullptr, record.valueA, record.valueB, record.valueC,
                                   record.valueD, record.valueE, record.valueF};
        // Copies bytes 8 to 47, 40 in all. The first 8 bytes hold a managed reference, which is
        // written separately through ScriptSlot_Store and not as raw bytes.
        std::memcpy(reinterpret_cast<char*>(element) + sizeof(ScriptObject*),
                    reinterpret_cast<const char*>(&values) + sizeof(ScriptObject*),
                    sizeof values - sizeof(ScriptObject*));
        ScriptSlot_Store(&element->object, wrapper);
    }
    return array;
}

// ---- Property block ------------------------------------------------------------------

// Getters read the field as stored (bytes as bools); bool setters take the
// script's byte and normalise it before the engine setter runs.
template <auto Field, class R = std::remove_cvref_t<decltype(AudioEmitterProperties{}.*Field)>>
R PropertyGetter(AudioEmitter* emitter) {
    // R defaults to the field's own type. The flag macro passes bool instead, so a stored byte of
    // 2 reads as true just as 1 does.
    return static_cast<R>(emitter->properties.*Field);
}
// The same read for fields that sit on the emitter itself and not in its properties block, such as
// flagH and intJ.
template <auto Field, class R = std::remove_cvref_t<decltype(std::declval<AudioEmitter&>().*Field)>>
R EmitterGetter(AudioEmitter* emitter) {
    return static_cast<R>(emitter->*Field);
}
// The engine setter is a template argument, so each flag gets a function of its own with the plain
// shape the table needs. The value is taken as uint8_t because a C++ bool that holds a byte other
// than 0 or 1 is undefined behaviour.
template <void (*Set)(AudioEmitter*, bool)>
void FlagSetter(AudioEmitter* emitter, uint8_t value) {
    Set(emitter, Script_BoolArgument(value));
}

// ---- Curves --------------------------------------------------------------------------

// The error-pair forms fill the caller's pair; the plain forms raise it.
void AudioEmitter_StoreCurve(AudioEmitter* emitter, int32_t kind, const FloatCurve* curve, ScriptError* pair) {
    // On success AudioScript_MakeError returns without touching pair, so the caller has to pass a
    // cleared pair if it wants to tell success from failure by looking at it.
    AudioScript_MakeError(orrery::AudioEmitter_StoreCurve(emitter, kind, curve), pair, kAudioCurveParameterName);
}
// Runs the same engine call as the error-pair form; only the way a refusal reaches the script
// differs.
void AudioEmitter_SetCurve(AudioEmitter* emitter, int32_t kind, const FloatCurve* curve) {
    AudioScript_RaiseIfError(orrery::AudioEmitter_StoreCurve(emitter, kind, curve), kAudioCurveParameterName);
}
// Works as the emitter's error-pair form does, including the untouched pair on success, but takes
// no kind.
void SingleCurveComponent_StoreCurve(SingleCurveComponent* component, const FloatCurve* curve, ScriptError* pair) {
    AudioScript_MakeError(orrery::SingleCurveComponent_StoreCurve(component, curve), pair,
                          kAudioCurveParameterName);
}
// A refused curve is raised under the same parameter name as an emitter's.
void SingleCurveComponent_SetCurve(SingleCurveComponent* component, const FloatCurve* curve) {
    AudioScript_RaiseIfError(orrery::SingleCurveComponent_StoreCurve(component, curve), kAudioCurveParameterName);
}
// Each of these names refers to an instance of Forward, which lets the table list it like a
// function although no wrapper body is written. The orrery:: on the right is needed: without it
// the name would mean the reference being declared.
inline constexpr auto& AudioEmitter_GetCurve = Forward<&orrery::AudioEmitter_GetCurve>;
inline constexpr auto& SingleCurveComponent_GetCurve = Forward<&orrery::SingleCurveComponent_GetCurve>;
inline constexpr auto& AudioEmitter_GetCurveKind1Value = Forward<&orrery::AudioEmitter_GetCurveKind1Value>;
inline constexpr auto& AudioEmitter_SetCurveKind1Value = Forward<&orrery::AudioEmitter_SetCurveKind1Value>;
inline constexpr auto& AudioEmitter_GetCurveKind2Value = Forward<&orrery::AudioEmitter_GetCurveKind2Value>;
inline constexpr auto& AudioEmitter_SetCurveKind2Value = Forward<&orrery::AudioEmitter_SetCurveKind2Value>;
inline constexpr auto& AudioEmitter_GetCurveKind3Value = Forward<&orrery::AudioEmitter_GetCurveKind3Value>;
inline constexpr auto& AudioEmitter_SetCurveKind3Value = Forward<&orrery::AudioEmitter_SetCurveKind3Value>;
inline constexpr auto& SingleCurveComponent_GetValue = Forward<&orrery::SingleCurveComponent_GetValue>;
inline constexpr auto& SingleCurveComponent_SetValue = Forward<&orrery::SingleCurveComponent_SetValue>;

// The managed object is reduced to its instance id before the engine call, which receives the id
// and not the managed reference.
int32_t AudioEmitter_CallWithObject(AudioEmitter* emitter, ScriptObject* object) {
    const int32_t id = ManagedWrapper_ToInstanceId(object);
    return orrery::AudioEmitter_CallWithObject(emitter, id);
}

inline constexpr auto& AudioEmitter_SetAsset = Forward<&orrery::AudioEmitter_SetAsset>;
inline constexpr auto& AudioEmitter_SetOutputTarget = Forward<&orrery::AudioEmitter_SetOutputTarget>;
inline constexpr auto& AudioEmitter_GetTime = Forward<&orrery::AudioEmitter_GetTime>;
inline constexpr auto& AudioEmitter_SetTime = Forward<&orrery::AudioEmitter_SetTime>;
inline constexpr auto& AudioEmitter_GetTimeSamples = Forward<&orrery::AudioEmitter_GetTimeSamples>;
inline constexpr auto& AudioEmitter_SetTimeSamples = Forward<&orrery::AudioEmitter_SetTimeSamples>;
inline constexpr auto& AudioEmitter_ApplyFiniteFloat = Forward<&orrery::AudioEmitter_ApplyFiniteFloat>;
inline constexpr auto& AudioEmitter_ScheduleStart = Forward<&orrery::AudioEmitter_ScheduleStart>;
inline constexpr auto& AudioEmitter_ScheduleStop = Forward<&orrery::AudioEmitter_ScheduleStop>;
inline constexpr auto& AudioEmitter_ForwardScaledCount = Forward<&orrery::AudioEmitter_ForwardScaledCount>;
inline constexpr auto& AudioEmitter_ForwardDouble = Forward<&orrery::AudioEmitter_ForwardDouble>;
inline constexpr auto& AudioEmitter_Pause = Forward<&orrery::AudioEmitter_Pause>;
inline constexpr auto& AudioEmitter_Resume = Forward<&orrery::AudioEmitter_Resume>;
inline constexpr auto& AudioEmitter_IsPlaying = Forward<&orrery::AudioEmitter_IsPlaying>;
inline constexpr auto& AudioEmitter_GetPlayerActive = Forward<&orrery::AudioEmitter_GetPlayerActive>;
inline constexpr auto& AudioEmitter_RunPlayer = Forward<&orrery::AudioEmitter_RunPlayer>;
inline constexpr auto& AudioEmitter_GetPlayerValue = Forward<&orrery::AudioEmitter_GetPlayerValue>;
inline constexpr auto& AudioEmitter_GetTimeSourceValue = Forward<&orrery::AudioEmitter_GetTimeSourceValue>;
inline constexpr auto& AudioEmitter_SetEffectParam = Forward<&orrery::AudioEmitter_SetEffectParam>;
// A null out-reference reads nothing.
bool AudioEmitter_GetEffectParam(AudioEmitter* emitter, int32_t index, float* value) {
    // The null test comes first, so a null value answers false without the engine being called. A
    // script therefore can't tell this case from a lookup that the engine itself answers with
    // false.
    return value != nullptr && orrery::AudioEmitter_GetEffectParam(emitter, index, value);
}
inline constexpr auto& AudioEmitter_GetCachedParam = Forward<&orrery::AudioEmitter_GetCachedParam>;
// Written out instead of forwarded because the flag arrives as a byte and has to become a bool
// first.
void AudioEmitter_Stop(AudioEmitter* emitter, uint8_t flag) {
    orrery::AudioEmitter_Stop(emitter, Script_BoolArgument(flag));
}

}  // namespace
}  // namespace script

namespace {

// One name yields both script names and the engine setter: ORRERY_EMITTER_PROPERTY(RangeLow,
// rangeLow) binds AudioEmitter_GetRangeLow to a read of properties.rangeLow and
// AudioEmitter_SetRangeLow to orrery::AudioEmitter_SetRangeLow. A property whose setter needs a
// check of its own, as the two levels do for NaN, is bound by hand.
#define ORRERY_EMITTER_PROPERTY(name, field)                                                     \
    Binding("AudioEmitter_Get" #name, &script::PropertyGetter<&AudioEmitterProperties::field>),           \
        Binding("AudioEmitter_Set" #name, &script::Forward<&orrery::AudioEmitter_Set##name>)
// Differs from the property form in both halves: the read is cast to bool, and the write passes
// through FlagSetter so that the engine setter sees a normalised value.
#define ORRERY_EMITTER_FLAG(name, field)                                                         \
    Binding("AudioEmitter_Get" #name, &script::PropertyGetter<&AudioEmitterProperties::field, bool>),     \
        Binding("AudioEmitter_Set" #name, &script::FlagSetter<&orrery::AudioEmitter_Set##name>)

// valueC, valueD and flagK have a getter and no setter, so scripts can only read them. The entries
// for flagH, flagI, intJ and flagK use EmitterGetter because those fields lie outside the
// properties block that the two macros read.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetAsset),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetSegments),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_SetAsset),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_CallWithObject),
    ORRERY_EMITTER_PROPERTY(RankValue, rankValue),
    Binding("AudioEmitter_GetLevelA", &script::PropertyGetter<&AudioEmitterProperties::levelA>),
    Binding("AudioEmitter_SetLevelA", &AudioLevelSetter<&orrery::AudioEmitter_SetLevelA>::Call),
    ORRERY_EMITTER_PROPERTY(RangeLow, rangeLow),
    ORRERY_EMITTER_PROPERTY(RangeHigh, rangeHigh),
    Binding("AudioEmitter_GetLevelB", &script::PropertyGetter<&AudioEmitterProperties::levelB>),
    Binding("AudioEmitter_SetLevelB", &AudioLevelSetter<&orrery::AudioEmitter_SetLevelB>::Call),
    Binding("AudioEmitter_GetValueC", &script::PropertyGetter<&AudioEmitterProperties::valueC>),
    Binding("AudioEmitter_GetValueD", &script::PropertyGetter<&AudioEmitterProperties::valueD>),
    ORRERY_EMITTER_PROPERTY(ModeValue, modeValue),
    ORRERY_EMITTER_FLAG(FlagA, flagA),
    ORRERY_EMITTER_FLAG(FlagB, flagB),
    ORRERY_EMITTER_FLAG(EffectFlag, effectFlag),
    ORRERY_EMITTER_FLAG(FlagC, flagC),
    ORRERY_EMITTER_FLAG(FlagD, flagD),
    ORRERY_EMITTER_FLAG(FlagE, flagE),
    ORRERY_EMITTER_FLAG(FlagF, flagF),
    ORRERY_EMITTER_FLAG(FlagG, flagG),
    Binding("AudioEmitter_GetFlagH", &script::EmitterGetter<&AudioEmitter::flagH, bool>),
    Binding("AudioEmitter_SetFlagH", &script::FlagSetter<&orrery::AudioEmitter_SetFlagH>),
    Binding("AudioEmitter_GetFlagI", &script::EmitterGetter<&AudioEmitter::flagI, bool>),
    Binding("AudioEmitter_SetFlagI", &script::FlagSetter<&orrery::AudioEmitter_SetFlagI>),
    Binding("AudioEmitter_GetIntJ", &script::EmitterGetter<&AudioEmitter::intJ>),
    Binding("AudioEmitter_SetIntJ", &script::Forward<&orrery::AudioEmitter_SetIntJ>),
    Binding("AudioEmitter_GetFlagK", &script::EmitterGetter<&AudioEmitter::flagK, bool>),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_StoreCurve),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_SetCurve),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetCurve),
    ORRERY_SCRIPT_ENTRY(SingleCurveComponent_StoreCurve),
    ORRERY_SCRIPT_ENTRY(SingleCurveComponent_SetCurve),
    ORRERY_SCRIPT_ENTRY(SingleCurveComponent_GetCurve),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetCurveKind1Value),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_SetCurveKind1Value),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetCurveKind2Value),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_SetCurveKind2Value),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetCurveKind3Value),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_SetCurveKind3Value),
    ORRERY_SCRIPT_ENTRY(SingleCurveComponent_GetValue),
    ORRERY_SCRIPT_ENTRY(SingleCurveComponent_SetValue),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetOutputTarget),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_SetOutputTarget),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetTime),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_SetTime),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetTimeSamples),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_SetTimeSamples),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_ApplyFiniteFloat),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_ScheduleStart),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_ScheduleStop),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_ForwardScaledCount),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_ForwardDouble),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_Pause),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_Resume),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_IsPlaying),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetPlayerActive),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_RunPlayer),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetPlayerValue),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetTimeSourceValue),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_SetEffectParam),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetEffectParam),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetCachedParam),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_Stop),
};

#undef ORRERY_EMITTER_PROPERTY
#undef ORRERY_EMITTER_FLAG

}  // namespace

// The array has static storage, so its entries stay valid for as long as the program runs.
BindingTable AudioEmitterBindings_Table() { return kBindings; }

void AudioEmitterBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
