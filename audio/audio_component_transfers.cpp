/*
 * Lists the stored fields of each audio class once, in a template that serves reading and writing
 * alike, with the transfer type T deciding the direction. The order of the calls is the order of
 * the stored form, so moving, adding or removing one changes what older data means. Components
 * pass their base part first and then the version; AudioGroup and SoundAsset have no base part and
 * begin with the version. The instantiations at the end make the templates usable from other
 * source files.
 */
#include "audio/audio_component_transfers.h"

#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

// Stores a pair as a nested struct, low before high. The lambda goes on using the outer t, while
// the record arrays below hand each element its own transfer e.
template <class T>
void Pair_Field(T& t, const char* name, AudioFloatPair& p) {
    t.Struct(name, "FloatPair", p, [&] {
        t.Field("low", p.low);
        t.Field("high", p.high);
    });
}

}  // namespace

template <class T>
void AudioEffectComponentA_Transfer(AudioEffectComponentA& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kAudioComponentFormVersion);
    t.Field("paramA1", c.paramA1);
    t.Field("paramA2", c.paramA2);
    t.Field("selectorA", c.selectorA);
    t.Field("paramA4", c.paramA4);
    t.Field("paramA5", c.paramA5);
    t.Field("paramA6", c.paramA6);
    t.Field("paramA7", c.paramA7);
    t.Field("paramA8", c.paramA8);
    t.Field("paramA9", c.paramA9);
    t.Field("paramA10", c.paramA10);
    t.Field("paramA11", c.paramA11);
    t.Field("paramA12", c.paramA12);
    t.Field("paramA13", c.paramA13);
    t.Field("paramA14", c.paramA14);
    t.Field("paramA15", c.paramA15);
    t.Field("paramA16", c.paramA16);
}

template <class T>
void AudioEffectComponentB_Transfer(AudioEffectComponentB& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kAudioComponentFormVersion);
    FixedPlainArray_Field(t, "paramB", c.paramB);
    t.Field("presetB", c.presetB);
    t.Field("paramB15", c.paramB15);
}

template <class T>
void AudioRangeComponent_Transfer(AudioRangeComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kAudioComponentFormVersion);
    t.Field("levelValue", c.levelValue);
    t.Field("trimValue", c.trimValue);
    t.Field("spreadValue", c.spreadValue);
    t.Field("resolution", c.resolution);
    // Each pair is a struct of its own under its field name, so low and high can repeat without
    // clashing.
    Pair_Field(t, "rangeA", c.rangeA);
    Pair_Field(t, "stepRange", c.stepRange);
    Pair_Field(t, "rangeB", c.rangeB);
    Pair_Field(t, "rangeC", c.rangeC);
    t.Bool("optionFlagA", c.optionFlagA);
    t.Bool("optionFlagB", c.optionFlagB);
    t.Bool("optionFlagC", c.optionFlagC);
    t.Bool("optionFlagD", c.optionFlagD);
    t.Field("choiceA", c.choiceA);
    t.Field("choiceB", c.choiceB);
    t.Field("choiceC", c.choiceC);
    t.Field("choiceD", c.choiceD);
    t.Field("variantIndex", c.variantIndex);
    // Both id lists go as plain values, not through ReferenceArray_Field, so a copy that remaps
    // references leaves these numbers as they are.
    PlainArray_Field(t, "entryIds", c.entryIds);
    PlainArray_Field(t, "entryIdsPending", c.entryIdsPending);
    // The pending values are not stored. After a read they take the loaded ones, so a levelValue
    // of 0.5 also gives a levelValuePending of 0.5 and no old target survives in a reused object.
    // When writing, this block is not compiled and the component stays unchanged.
    if constexpr (T::kReads) {
        c.levelValuePending = c.levelValue;
        c.trimValuePending = c.trimValue;
    }
}

template <class T>
void AudioMaskedSettingsComponent_Transfer(AudioMaskedSettingsComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kAudioComponentFormVersion);
    t.Field("mixA", c.mixA);
    t.Field("mixB", c.mixB);
    t.Bool("switchA", c.switchA);
    t.Bool("switchB", c.switchB);
    // Pads the stream after the two flags before the next float. Reading and writing share this
    // call, so both skip the same padding; a flag added to the group belongs above it.
    t.Align();
    t.Field("mixC", c.mixC);
    Vector3_Field(t, "tripleA", c.tripleA);
    Vector3_Field(t, "tripleB", c.tripleB);
    t.Field("plainA", c.plainA);
    t.Field("plainB", c.plainB);
    t.Field("mixD", c.mixD);
    t.Field("amountA", c.amountA);
    t.Bool("switchC", c.switchC);
    t.Bool("switchD", c.switchD);
    t.Align();
    t.Field("floorA", c.floorA);
    t.Field("floorB", c.floorB);
    t.Field("amountB", c.amountB);
    PlainArray_Field(t, "entriesA", c.entriesA);
    // These ids are stored as references and are remapped in a copy; the numbers in objectPairs
    // below are ordinary fields and are not.
    ReferenceArray_Field(t, "objectIds", c.objectIds);
    RecordArray_Field(t, "objectPairs", "IdPair", c.objectPairs, [](AudioIdPair& p, auto& e) {
        e.Field("first", p.first);
        e.Field("second", p.second);
    });
    t.Field("amountC", c.amountC);
    t.Field("amountD", c.amountD);
    PlainArray_Field(t, "entriesB", c.entriesB);
    // Adapts Vector3_Transfer to the element callback that RecordArray_Field expects. It is
    // generic in e because the element's transfer type is chosen by the array code, and the three
    // vector arrays share it.
    const auto vector3 = [](AudioVector3& v, auto& e) { Vector3_Transfer(v, e); };
    RecordArray_Field(t, "entriesC", "Vector3f", c.entriesC, vector3);
    PlainArray_Field(t, "entriesD", c.entriesD);
    RecordArray_Field(t, "entriesE", "Vector3f", c.entriesE, vector3);
    RecordArray_Field(t, "entriesF", "Vector3f", c.entriesF, vector3);
}

template <class T>
void SingleCurveComponent_Transfer(SingleCurveComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kAudioComponentFormVersion);
    FloatCurve_Field(t, "singleCurve", c.singleCurve);
}

// The captureRecords of a group are left out: they hold raw pointers to emitters and caller
// values, which mean nothing in a stored form.
template <class T>
void AudioGroup_Transfer(AudioGroup& g, T& t) {
    t.Version(kAudioComponentFormVersion);
    String_Field(t, "name", g.name);
    ReferenceArray_Field(t, "memberIds", g.memberIds);
    RecordArray_Field(
        t, "parameters", "GroupParameter", g.parameters,
        [](AudioGroupParameter& p, auto& e) {
            String_Field(e, "name", p.name);
            e.Field("value", p.value);
        },
        8);
    t.Field("parameterDefault", g.parameterDefault);
    // assetId is stored as an object reference by naming the kind explicitly, so that a copy can
    // remap it like memberIds.
    t.template FieldOf<ValueKind::ObjectRef>("asset", g.assetId);
}

template <class T>
void SoundAsset_Transfer(SoundAsset& a, T& t) {
    t.Version(kAudioComponentFormVersion);
    t.Field("channels", a.channels);
    // The stored name is frequency while the member is storedFrequency; renaming the member must
    // leave the string alone.
    t.Field("frequency", a.storedFrequency);
}

// The template bodies are visible only in this source file, so a class without a line here fails
// to link when another file transfers it.
ORRERY_INSTANTIATE_TRANSFER(AudioEffectComponentA, AudioEffectComponentA_Transfer);
ORRERY_INSTANTIATE_TRANSFER(AudioEffectComponentB, AudioEffectComponentB_Transfer);
ORRERY_INSTANTIATE_TRANSFER(AudioRangeComponent, AudioRangeComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(AudioMaskedSettingsComponent, AudioMaskedSettingsComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SingleCurveComponent, SingleCurveComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(AudioGroup, AudioGroup_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SoundAsset, SoundAsset_Transfer);

}  // namespace orrery
