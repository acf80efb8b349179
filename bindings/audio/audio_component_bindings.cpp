/*
 * Connects scripts to two audio components, one with masked settings and one with ranges, and
 * constructs two kinds of script-made audio objects. Scalars go through small templates that are
 * instantiated in the binding table. Arrays of plain values travel through a span or a
 * ManagedArrayOut record, while arrays of engine objects are translated to and from int32 instance
 * ids, because the components store ids and not references. For object arrays the whole input is
 * walked before the component is touched, so one bad element leaves the component unchanged.
 */
#include "bindings/audio/audio_component_bindings.h"

#include <cstdint>
#include <cstring>

#include "audio/audio_masked_settings_component.h"
#include "audio/audio_range_component.h"
#include "audio/audio_script_objects.h"
#include "bindings/audio/audio_level_setter.h"
#include "bindings/audio/audio_script_support.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

using Masked = AudioMaskedSettingsComponent;

// The field is a template argument, so each instantiation is a function of its own whose address
// can sit in the binding table, while all of them end in the same engine call.
template <MaskedFloat Field>
void SetMaskedFloat(Masked* c, float value) {
    AudioMaskedSettings_SetFloat(c, Field, value);
}
// The switch arrives as a byte and is turned into a bool before the engine sees it.
template <MaskedSwitch Field>
void SetMaskedSwitch(Masked* c, uint8_t value) {
    AudioMaskedSettings_SetSwitch(c, Field, Script_BoolArgument(value));
}
// This switch travels as a float in both directions, so it stays outside the bool path that the
// other switches share.
void AudioMaskedSettingsComponent_SetSwitchD(Masked* c, float value) { AudioMaskedSettings_SetSwitchD(c, value); }
float AudioMaskedSettingsComponent_GetSwitchD(Masked* c) { return AudioMaskedSettings_GetSwitchD(c); }
void AudioMaskedSettingsComponent_SetTripleA(Masked* c, const AudioVector3* value) {
    AudioMaskedSettings_SetTripleA(c, *value);
}
void AudioMaskedSettingsComponent_SetTripleB(Masked* c, const AudioVector3* value) {
    AudioMaskedSettings_SetTripleB(c, *value);
}
void AudioMaskedSettingsComponent_Ramp(Masked* c, uint8_t on, float time) {
    AudioMaskedSettings_Ramp(c, Script_BoolArgument(on), time);
}

// ---- Arrays of object references ----------------------------------------------

// The managed record of an object pair {first, second}, both references.
inline constexpr char kObjectPairClassName[] = "ObjectPair";
// With 8-byte references this comes to 16 bytes per pair.
inline constexpr uint32_t kObjectPairBytes = 2 * kScriptReferenceSize;
// The member order has to match the managed class: the binding table describes the two references
// by the offsets of these members.
struct ManagedReferencePair {
    ScriptObject* first;
    ScriptObject* second;
};
// The walk and the builder below treat an array of pairs as one flat run of references, which
// holds only while a pair has no padding.
static_assert(sizeof(ManagedReferencePair) == kObjectPairBytes);

// Owns the temporary ids for one walk. The destructor frees them on the successful return as well
// as on the error path of SetFromObjects.
struct IdArray {
    LabeledArray<int32_t> ids;
    IdArray() { LabeledArray_Init(ids, kBindingTempLabel); }
    ~IdArray() { LabeledArray_Free(ids); }
};

// Instance id of an element: 0 for null or a wrapper without a native
// object; an element that is no engine-object wrapper records an error.
int32_t ElementId(ScriptObject* element, ScriptError* error) {
    if (element == nullptr) return 0;
    ScriptClass* base = ScriptBuiltinClasses->engineObjectClass;
    // While no base class is known the type test is skipped and the element goes straight to the
    // id lookup.
    if (base != nullptr &&
        !g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(ScriptRuntimeApi_ObjectClass(element), base)) {
        // Only the first bad element is recorded. Later ones still answer 0 but leave the first
        // error in place, and since nothing is raised here the walk runs on to its end.
        if (!ScriptError_IsPending(*error))
            Script_MakeArgumentError(error, "Argument '%s' must hold engine objects", "objects");
        return 0;
    }
    return ManagedWrapper_ToInstanceId(element);
}

// One id per element (pairs: two per record). The walk's error is raised
// after the ids are freed.
template <uint32_t PerElement>
void WalkIds(ScriptObject* array, LabeledArray<int32_t>* ids, ScriptError* error) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, array);
    // The expected element size goes along with the array: one reference for plain object arrays,
    // two for pairs. The length counts records, not references.
    const uint32_t length = ManagedArray_CheckedLength(held, PerElement * kScriptReferenceSize);
    // Three pairs give a length of 3 and six ids, ordered first, second, first, second and so on.
    // The length is widened before the multiplication so that the product cannot wrap at 32 bits.
    LabeledArray_Resize(*ids, static_cast<uint64_t>(length) * PerElement, true);
    // The data of an empty array is not asked for. The null pointer is then never read, because
    // the loop below is bounded by an id count of zero.
    auto** references = length != 0 ? reinterpret_cast<ScriptObject**>(ScriptArray_Data(held)) : nullptr;
    for (uint64_t i = 0; i < ids->count; ++i) ids->data[i] = ElementId(references[i], error);
}

// Stands between the walk and the component: apply runs once with the complete id list, or not at
// all if any element was rejected. Null elements are no error and reach apply as id 0.
template <uint32_t PerElement, class Apply>
void SetFromObjects(ScriptObject* array, Apply apply) {
    ScriptError error{};
    {
        IdArray walked;
        WalkIds<PerElement>(array, &walked.ids, &error);
        if (!ScriptError_IsPending(error)) {
            // The ids are freed as soon as this block is left, so apply may use them only during
            // the call and must not keep the pointer.
            apply(walked.ids);
            return;
        }
    }
    FatalError(&error);
}

// Reverse of the pair walk: turns stored ids back into wrappers and writes them into a new managed
// array of pair records.
ScriptObject* PairsOfIds(const AudioIdPair* pairs, uint64_t count) {
    // Checked before the count is narrowed for the allocation. Otherwise a count of 4294967297
    // would be cut to 1 and the loop below would write far past the array.
    if (count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Object pair array", static_cast<int64_t>(count), INT32_MAX);
    ScriptClass* pairClass = ManagedClass_Require(kAudioClassImage, kAudioClassNamespace, kObjectPairClassName);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), pairClass,
                                                       static_cast<uint32_t>(count)));
    for (uint64_t i = 0; i < count; ++i) {
        const int32_t members[2] = {pairs[i].first, pairs[i].second};
        for (uint64_t m = 0; m < 2; ++m) {
            ScriptObject* wrapper = nullptr;
            ScriptSlot_Store(&wrapper, InstanceId_ToManagedWrapper(members[m]));
            // The record array is addressed as flat reference slots, so pair 3 fills slots 6 and
            // 7. The store goes through ScriptSlot_Store, as references in managed memory need
            // more than a plain assignment.
            ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 2 * i + m), wrapper);
        }
    }
    return array;
}

ScriptObject* ObjectsOfIds(const LabeledArray<int32_t>& ids) {
    ScriptObject* array = nullptr;
    // The conversion is given the address of a result slot and answers with a pointer, so the
    // array is read through that pointer.
    return *InstanceIdArray_ToManagedObjects_C(&array, &ids);
}

// ---- Masked settings arrays ---------------------------------------------------

// The component's own array settled into the script's record: copied into
// the script's buffer when it is long enough, else pointed at for the runtime
// to copy (status 2). The component keeps its storage.
template <class T>
void SettleOwn(LabeledArray<T>* own, ManagedArrayOut* out) {
    Script_RequireObject(out, "result");
    BindingArray_EndWrite(own, out, 1);
    // Written whether the elements were copied or only pointed at, so the script learns the
    // component's element count in both cases. When they are only pointed at, the component's
    // array must not be resized until the runtime has made its copy.
    out->size = static_cast<int32_t>(own->count);
}

// The component's elements copied into the script's bound array, then settled.
template <class T>
void ReadInto(const LabeledArray<T>& own, ManagedArrayOut* out) {
    Script_RequireObject(out, "result");
    // Keeps the script's record, the bound native array and the written mark together, because the
    // finishing step needs all three to settle the record.
    ArrayBinder<T> binder{out, {}, 0};
    // Both the length the script offered and the count the component holds are passed. The copy
    // below relies on the bound array having room for the component's count, not just for the
    // script's length.
    BindingArray_BeginWrite(&binder.array, &binder.written, out->data, out->length,
                            static_cast<int32_t>(own.count));
    out->status = kBindingArrayCopied;
    // An empty source may have a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (own.count != 0) std::memcpy(binder.array.data, own.data, own.count * sizeof(T));
    BindingArray_FinishB(&binder);
}

// The script's elements bound (borrowed) and handed to the setter, then the
// script's record settled.
template <class T, void (*Set)(Masked*, const T*, uint64_t)>
void WriteFrom(Masked* c, ManagedArrayOut* in) {
    Script_RequireObject(in, "values");
    ArrayBinder<T> binder{in, {}, 0};
    // The incoming length serves both as the buffer's length and as the wanted count, so the
    // script's elements are bound at exactly their own size.
    BindingArray_BeginWrite(&binder.array, &binder.written, in->data, in->length, in->length);
    // The pointer is borrowed from the binding, so the setter has to take what it needs during the
    // call. The finishing step comes afterwards because it ends the binding.
    Set(c, binder.array.data, binder.array.count);
    BindingArray_FinishB(&binder);
}

// SettleOwn receives the address of the component's array, so a script buffer that is too short
// costs no native copy. The B, C and D getters copy into a bound array instead.
void AudioMaskedSettingsComponent_GetEntriesA(Masked* c, ManagedArrayOut* out) { SettleOwn(&c->entriesA, out); }
void AudioMaskedSettingsComponent_GetEntriesE(Masked* c, ManagedArrayOut* out) { SettleOwn(&c->entriesE, out); }
void AudioMaskedSettingsComponent_GetEntriesF(Masked* c, ManagedArrayOut* out) { SettleOwn(&c->entriesF, out); }
void AudioMaskedSettingsComponent_GetEntriesB(Masked* c, ManagedArrayOut* out) {
    // The 4-byte form settles through the array-filling getters' own step.
    Script_RequireObject(out, "result");
    // The floats are bound as uint32_t because the 4-byte finishing step works on that form. The
    // memcpy moves bit patterns without converting values: 1.0f travels as 0x3F800000 and reads
    // back as 1.0f.
    ArrayBinder<uint32_t> binder{out, {}, 0};
    BindingArray_BeginWrite(&binder.array, &binder.written, out->data, out->length,
                            static_cast<int32_t>(c->entriesB.count));
    out->status = kBindingArrayCopied;
    if (c->entriesB.count != 0) std::memcpy(binder.array.data, c->entriesB.data, c->entriesB.count * sizeof(float));
    BindingArray_EndWrite4b(&binder);
}
void AudioMaskedSettingsComponent_GetEntriesC(Masked* c, ManagedArrayOut* out) { ReadInto(c->entriesC, out); }
void AudioMaskedSettingsComponent_GetEntriesD(Masked* c, ManagedArrayOut* out) { ReadInto(c->entriesD, out); }
void AudioMaskedSettingsComponent_SetEntriesB(Masked* c, ManagedArrayOut* in) {
    // The element type given here must be the one the setter's pointer parameter takes, since
    // WriteFrom binds the script's data as that type without converting it.
    WriteFrom<float, &AudioMaskedSettings_SetEntriesB>(c, in);
}
void AudioMaskedSettingsComponent_SetEntriesC(Masked* c, ManagedArrayOut* in) {
    WriteFrom<AudioVector3, &AudioMaskedSettings_SetEntriesC>(c, in);
}
void AudioMaskedSettingsComponent_SetEntriesD(Masked* c, ManagedArrayOut* in) {
    WriteFrom<float, &AudioMaskedSettings_SetEntriesD>(c, in);
}
void AudioMaskedSettingsComponent_SetEntriesA(Masked* c, const ScriptArraySpan* values) {
    Script_RequireObject(values, "values");
    // This setter gets a read-only span and not a record to settle, so a plain view is enough and
    // no finishing step follows. The setter reads the script's storage directly.
    LabeledArray<uint64_t> view;
    LabeledArray_InitView(values, &view);
    AudioMaskedSettings_SetEntriesA(c, view.data, view.count);
}
void AudioMaskedSettingsComponent_SetObjectIds(Masked* c, ScriptObject* objects) {
    SetFromObjects<1>(objects, [c](const LabeledArray<int32_t>& ids) {
        AudioMaskedSettings_SetObjectIds(c, ids.data, ids.count);
    });
}
void AudioMaskedSettingsComponent_SetObjectPairs(Masked* c, ScriptObject* pairs) {
    static_assert(sizeof(AudioIdPair) == 2 * sizeof(int32_t));
    SetFromObjects<2>(pairs, [c](const LabeledArray<int32_t>& ids) {
        // Two neighbouring ids are read as one AudioIdPair, so six ids become three pairs. The
        // walk emits two ids per record, which keeps the count even, and the assertion above rules
        // out padding that would shift later pairs.
        AudioMaskedSettings_SetObjectPairs(c, reinterpret_cast<const AudioIdPair*>(ids.data), ids.count / 2);
    });
}
ScriptObject* AudioMaskedSettingsComponent_GetObjectIds(Masked* c) { return ObjectsOfIds(c->objectIds); }
ScriptObject* AudioMaskedSettingsComponent_GetObjectPairs(Masked* c) {
    return PairsOfIds(c->objectPairs.data, c->objectPairs.count);
}

// ---- Range component ------------------------------------------------------------

using Range = AudioRangeComponent;

// The engine setter is a template argument, so one wrapper serves the four pair settings. The pair
// arrives by address and is required to be present before it is dereferenced.
template <auto Set>
void SetPair(Range* c, const AudioFloatPair* value) {
    Script_RequireObject(value, "value");
    Set(c, *value);
}
// Which is the index the engine function uses to pick the flag. The table pairs 0 to 3 with the
// flags A to D, so the names and indices there must stay in step.
template <int32_t Which>
void SetOptionFlag(Range* c, uint8_t value) {
    AudioRangeComponent_SetOptionFlag(c, Which, Script_BoolArgument(value));
}
// Works like SetOptionFlag, with 0 to 3 standing for the choices A to D. The value is passed on as
// it came, with no range check at this level.
template <int32_t Which>
void SetChoice(Range* c, int32_t value) {
    AudioRangeComponent_SetChoice(c, Which, value);
}
ScriptObject* AudioRangeComponent_GetEntryIds(Range* c) { return ObjectsOfIds(c->entryIds); }
void AudioRangeComponent_SetEntryIds(Range* c, ScriptObject* objects) {
    SetFromObjects<1>(objects, [c](const LabeledArray<int32_t>& ids) {
        // Qualified to name the engine function, as this wrapper has the same name.
        orrery::AudioRangeComponent_SetEntryIds(c, ids.data, ids.count);
    });
}

// ---- Construction ----------------------------------------------------------------

// Objects scripts make carry the label of script-made objects. Made by the
// class's factory, registered, set up, put in the post-create state and only
// then bound to the managed object being constructed.
inline constexpr uint16_t kAudioScriptObjectLabel = 58;
template <auto Create>
void ConstructAudioObject(ScriptObject* managed) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    // Checked before the native object is created, so a managed object that cannot be bound does
    // not leave an unowned native one behind.
    ManagedObject_RequireWrapperToBind(self, "self");
    EngineObject* native = Create(kAudioScriptObjectLabel);
    Object_RegisterNewInstance(native);
    EngineObject_SetUp(native);
    EngineObject_SetUpWithMode(native, kScriptConstructSetUpMode);
    ScriptObject* bound = nullptr;
    // Binding comes last so that scripts cannot reach the native object through its wrapper while
    // it is still being set up. The slot only receives the call's result and is not read
    // afterwards.
    NativeObject_BindWrapper(&bound, self, native);
}
void AudioPlainObject_Construct(ScriptObject* managed) {
    ConstructAudioObject<&orrery::AudioPlainObject_Create>(managed);
}
void AudioEngineObject_Construct(ScriptObject* managed) {
    ConstructAudioObject<&orrery::AudioEngineObject_Create>(managed);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

// Expands to two table entries, a getter that reads the member directly and a setter that goes
// through the engine call. The name argument forms both the script names and the enum value:
// (MixA, mixA) gives AudioMaskedSettingsComponent_GetMixA on &Masked::mixA, and
// AudioMaskedSettingsComponent_SetMixA on MaskedFloat::kMixA. A new field therefore needs a
// matching enumerator.
#define ORRERY_MASKED_FLOAT(name, field)                                                          \
    Binding("AudioMaskedSettingsComponent_Get" #name, &FieldGetter<&Masked::field>),            \
        Binding("AudioMaskedSettingsComponent_Set" #name, &SetMaskedFloat<MaskedFloat::k##name>)
// The same pairing for switches, with the member read out as a bool. SwitchD has entries of its
// own because it is passed as a float.
#define ORRERY_MASKED_SWITCH(name, field)                                                         \
    Binding("AudioMaskedSettingsComponent_Get" #name, &FieldGetter<&Masked::field, bool>),      \
        Binding("AudioMaskedSettingsComponent_Set" #name, &SetMaskedSwitch<MaskedSwitch::k##name>)

// Argument positions in the extra descriptors count from 0, so the 1 in ArrayArgument<1, float>
// means the argument after the component. Several range settings, such as TrimValue, Resolution
// and ChoiceA, have a setter here but no getter.
const BindingEntry kBindings[] = {
    ORRERY_MASKED_FLOAT(MixA, mixA),
    ORRERY_MASKED_FLOAT(MixB, mixB),
    ORRERY_MASKED_SWITCH(SwitchA, switchA),
    ORRERY_MASKED_SWITCH(SwitchB, switchB),
    ORRERY_MASKED_FLOAT(MixC, mixC),
    Binding("AudioMaskedSettingsComponent_GetTripleA", &RecordGetter<&Masked::tripleA>),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_SetTripleA),
    Binding("AudioMaskedSettingsComponent_GetTripleB", &RecordGetter<&Masked::tripleB>),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_SetTripleB),
    ORRERY_MASKED_FLOAT(PlainA, plainA),
    ORRERY_MASKED_FLOAT(PlainB, plainB),
    ORRERY_MASKED_FLOAT(MixD, mixD),
    ORRERY_MASKED_FLOAT(AmountA, amountA),
    ORRERY_MASKED_SWITCH(SwitchC, switchC),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_GetSwitchD),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_SetSwitchD),
    ORRERY_MASKED_FLOAT(FloorA, floorA),
    ORRERY_MASKED_FLOAT(FloorB, floorB),
    ORRERY_MASKED_FLOAT(AmountB, amountB),
    ORRERY_MASKED_FLOAT(AmountC, amountC),
    ORRERY_MASKED_FLOAT(AmountD, amountD),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_Ramp),
    ORRERY_SCRIPT_ENTRY_WITH(AudioMaskedSettingsComponent_GetEntriesA, ArrayArgument<1, uint64_t>{}),
    ORRERY_SCRIPT_ENTRY_WITH(AudioMaskedSettingsComponent_SetEntriesA, ArrayArgument<1, uint64_t>{}),
    ORRERY_SCRIPT_ENTRY_WITH(AudioMaskedSettingsComponent_GetEntriesB, ArrayArgument<1, float>{}),
    ORRERY_SCRIPT_ENTRY_WITH(AudioMaskedSettingsComponent_SetEntriesB, ArrayArgument<1, float>{}),
    ORRERY_SCRIPT_ENTRY_WITH(AudioMaskedSettingsComponent_GetEntriesC, ArrayArgument<1, AudioVector3>{}),
    ORRERY_SCRIPT_ENTRY_WITH(AudioMaskedSettingsComponent_SetEntriesC, ArrayArgument<1, AudioVector3>{}),
    ORRERY_SCRIPT_ENTRY_WITH(AudioMaskedSettingsComponent_GetEntriesD, ArrayArgument<1, float>{}),
    ORRERY_SCRIPT_ENTRY_WITH(AudioMaskedSettingsComponent_SetEntriesD, ArrayArgument<1, float>{}),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_GetEntriesE),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_GetEntriesF),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_GetObjectIds),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_SetObjectIds),
    ORRERY_SCRIPT_ENTRY(AudioMaskedSettingsComponent_GetObjectPairs),
    ORRERY_SCRIPT_ENTRY_WITH(
        AudioMaskedSettingsComponent_SetObjectPairs,
        ScriptClassArray<1, ManagedReferencePair, kAudioClassImage, kAudioClassNamespace, kObjectPairClassName>{},
        ReferenceWord<1, offsetof(ManagedReferencePair, first), EngineObject*>{},
        ReferenceWord<1, offsetof(ManagedReferencePair, second), EngineObject*>{}),

    Binding("AudioRangeComponent_GetLevelValue", &FieldGetter<&Range::levelValue>),
    Binding("AudioRangeComponent_SetLevelValue", &AudioLevelSetter<&orrery::AudioRangeComponent_SetLevelValue>::Call),
    Binding("AudioRangeComponent_SetTrimValue", &Forward<&orrery::AudioRangeComponent_SetTrimValue>),
    Binding("AudioRangeComponent_SetSpreadValue", &Forward<&orrery::AudioRangeComponent_SetSpreadValue>),
    Binding("AudioRangeComponent_SetResolution", &Forward<&orrery::AudioRangeComponent_SetResolution>),
    Binding("AudioRangeComponent_GetRangeA", &RecordGetter<&Range::rangeA>),
    Binding("AudioRangeComponent_SetRangeA", &SetPair<&orrery::AudioRangeComponent_SetRangeA>,
            NullAddress<1>{}),
    Binding("AudioRangeComponent_GetRangeB", &RecordGetter<&Range::rangeB>),
    Binding("AudioRangeComponent_SetRangeB", &SetPair<&orrery::AudioRangeComponent_SetRangeB>),
    Binding("AudioRangeComponent_GetRangeC", &RecordGetter<&Range::rangeC>),
    Binding("AudioRangeComponent_SetRangeC", &SetPair<&orrery::AudioRangeComponent_SetRangeC>),
    Binding("AudioRangeComponent_GetStepRange", &RecordGetter<&Range::stepRange>),
    Binding("AudioRangeComponent_SetStepRange", &SetPair<&orrery::AudioRangeComponent_SetStepRange>),
    Binding("AudioRangeComponent_GetOptionFlagA", &FieldGetter<&Range::optionFlagA, bool>),
    Binding("AudioRangeComponent_SetOptionFlagA", &SetOptionFlag<0>),
    Binding("AudioRangeComponent_GetOptionFlagB", &FieldGetter<&Range::optionFlagB, bool>),
    Binding("AudioRangeComponent_SetOptionFlagB", &SetOptionFlag<1>),
    Binding("AudioRangeComponent_GetOptionFlagC", &FieldGetter<&Range::optionFlagC, bool>),
    Binding("AudioRangeComponent_SetOptionFlagC", &SetOptionFlag<2>),
    Binding("AudioRangeComponent_GetOptionFlagD", &FieldGetter<&Range::optionFlagD, bool>),
    Binding("AudioRangeComponent_SetOptionFlagD", &SetOptionFlag<3>),
    Binding("AudioRangeComponent_SetChoiceA", &SetChoice<0>),
    Binding("AudioRangeComponent_SetChoiceB", &SetChoice<1>),
    Binding("AudioRangeComponent_GetChoiceC", &FieldGetter<&Range::choiceC>),
    Binding("AudioRangeComponent_SetChoiceC", &SetChoice<2>),
    Binding("AudioRangeComponent_SetChoiceD", &SetChoice<3>),
    Binding("AudioRangeComponent_SetVariantIndex", &Forward<&orrery::AudioRangeComponent_SetVariantIndex>),
    Binding("AudioRangeComponent_Apply", &Forward<&orrery::AudioRangeComponent_Apply>),
    ORRERY_SCRIPT_ENTRY(AudioRangeComponent_GetEntryIds),
    ORRERY_SCRIPT_ENTRY(AudioRangeComponent_SetEntryIds),
    ORRERY_SCRIPT_ENTRY(AudioPlainObject_Construct),
    ORRERY_SCRIPT_ENTRY(AudioEngineObject_Construct),
};

#undef ORRERY_MASKED_FLOAT
#undef ORRERY_MASKED_SWITCH

}  // namespace

// The table has static storage, so it stays valid for the whole run. It is the same one that is
// registered below.
BindingTable AudioComponentBindings_Table() { return kBindings; }

void AudioComponentBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
