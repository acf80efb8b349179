/*
 * Binds the properties of the masked audio settings component for scripts. Most are get and set
 * pairs: the getter is a shared template given the field's member pointer, and the setter is a
 * template instance that names the field by an enum value and forwards to the component's own
 * code. Two macros write these pairs into the table; the properties that take another form have
 * written-out functions.
 */
#include "bindings/script4/audio_component_bindings.h"

#include <cstdint>

#include "audio/audio_masked_settings_component.h"
#include "bindings/script4/audio_script_support.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

using Masked = AudioMaskedSettingsComponent;

// The field is a template argument, so each field gets a plain function of component and value
// that a table entry can point to.
template <MaskedFloat Field>
void SetMaskedFloat(Masked* c, float value) {
    AudioMaskedSettings_SetFloat(c, Field, value);
}
template <MaskedSwitch Field>
void SetMaskedSwitch(Masked* c, uint8_t value) {
    AudioMaskedSettings_SetSwitch(c, Field, Script_BoolArgument(value));
}
// This switch is set and read as a float, so it cannot use the switch macro, whose setter takes a
// byte and whose getter is made for bool.
void AudioMaskedSettingsComponent_SetSwitchD(Masked* c, float value) { AudioMaskedSettings_SetSwitchD(c, value); }
float AudioMaskedSettingsComponent_GetSwitchD(Masked* c) { return AudioMaskedSettings_GetSwitchD(c); }
void AudioMaskedSettingsComponent_SetTripleA(Masked* c, const AudioVector3* value) {
    // The triple arrives by pointer and is dereferenced here, so the caller must pass a valid one.
    AudioMaskedSettings_SetTripleA(c, *value);
}
void AudioMaskedSettingsComponent_SetTripleB(Masked* c, const AudioVector3* value) {
    AudioMaskedSettings_SetTripleB(c, *value);
}
void AudioMaskedSettingsComponent_Ramp(Masked* c, uint8_t on, float time) {
    AudioMaskedSettings_Ramp(c, Script_BoolArgument(on), time);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

// One use expands to two table entries. MixA with mixA gives AudioMaskedSettingsComponent_GetMixA
// over Masked::mixA, and AudioMaskedSettingsComponent_SetMixA over
// SetMaskedFloat<MaskedFloat::kMixA>. The first argument forms both the script name and the enum
// name, so renaming one means renaming the other.
#define ORRERY_MASKED_FLOAT(name, field)                                                          \
    Binding("AudioMaskedSettingsComponent_Get" #name, &FieldGetter<&Masked::field>),            \
        Binding("AudioMaskedSettingsComponent_Set" #name, &SetMaskedFloat<MaskedFloat::k##name>)
#define ORRERY_MASKED_SWITCH(name, field)                                                         \
    Binding("AudioMaskedSettingsComponent_Get" #name, &FieldGetter<&Masked::field, bool>),      \
        Binding("AudioMaskedSettingsComponent_Set" #name, &SetMaskedSwitch<MaskedSwitch::k##name>)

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
};

#undef ORRERY_MASKED_FLOAT
#undef ORRERY_MASKED_SWITCH

}  // namespace

BindingTable AudioComponentBindings_Table() { return kBindings; }

void AudioComponentBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
