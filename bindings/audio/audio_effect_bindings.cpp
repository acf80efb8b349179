/*
 * Builds the table through which scripts read and write the parameters of two audio effect
 * components. Component A's getters read the member directly while its numbered setters go through
 * an engine call that takes the parameter number; component B's numbered parameters go through
 * engine calls in both directions. Small templates turn a number fixed at compile time into a
 * plain function of component and value, and macros pair getter and setter under their script
 * names. The selector, the preset and the rounded form of paramB1 do not fit that pattern and are
 * bound by hand.
 */
#include "bindings/audio/audio_effect_bindings.h"

#include <cstdint>

#include "audio/audio_effect_components.h"
#include "bindings/audio/audio_script_support.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

using A = AudioEffectComponentA;
using B = AudioEffectComponentB;

// Component A: parameter n stored by its own type, pushed and notified.
template <int32_t N>
void SetFloatA(A* c, float value) {
    AudioEffectComponentA_SetFloat(c, N, value);
}
template <int32_t N>
void SetIntA(A* c, int32_t value) {
    AudioEffectComponentA_SetInt(c, N, value);
}
// Component B: paramB1..paramB14 and paramB15 by number.
template <int32_t N>
void SetB(B* c, float value) {
    AudioEffectComponentB_SetParam(c, N, value);
}
template <int32_t N>
float GetB(B* c) {
    return AudioEffectComponentB_GetParam(c, N);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

// The number goes into the script name, the member and the template argument alike, so
// ORRERY_EFFECT_A_FLOAT(7) binds AudioEffectComponentA_GetParamA7 to a read of A::paramA7 and
// AudioEffectComponentA_SetParamA7 to SetFloatA<7>. Nothing in the macro compares the setter's
// value type with the member's, so the FLOAT or INT form has to be picked to match the field.
#define ORRERY_EFFECT_A_FLOAT(n)                                                             \
    Binding("AudioEffectComponentA_GetParamA" #n, &FieldGetter<&A::paramA##n>),            \
        Binding("AudioEffectComponentA_SetParamA" #n, &SetFloatA<n>)
#define ORRERY_EFFECT_A_INT(n)                                                               \
    Binding("AudioEffectComponentA_GetParamA" #n, &FieldGetter<&A::paramA##n>),            \
        Binding("AudioEffectComponentA_SetParamA" #n, &SetIntA<n>)
#define ORRERY_EFFECT_B(n)                                                                   \
    Binding("AudioEffectComponentB_GetParamB" #n, &GetB<n>), Binding("AudioEffectComponentB_SetParamB" #n, &SetB<n>)

// Component A's numbered pairs run 1, 2 and 4 to 16; the selector entries stand where 3 would be.
const BindingEntry kBindings[] = {
    ORRERY_EFFECT_A_FLOAT(1),
    ORRERY_EFFECT_A_FLOAT(2),
    Binding("AudioEffectComponentA_GetSelectorA", &FieldGetter<&A::selectorA>),
    Binding("AudioEffectComponentA_SetSelectorA", &AudioEffectComponentA_SetSelector),
    ORRERY_EFFECT_A_INT(4),
    ORRERY_EFFECT_A_INT(5),
    ORRERY_EFFECT_A_INT(6),
    ORRERY_EFFECT_A_FLOAT(7),
    ORRERY_EFFECT_A_FLOAT(8),
    ORRERY_EFFECT_A_INT(9),
    ORRERY_EFFECT_A_FLOAT(10),
    ORRERY_EFFECT_A_INT(11),
    ORRERY_EFFECT_A_FLOAT(12),
    ORRERY_EFFECT_A_FLOAT(13),
    ORRERY_EFFECT_A_FLOAT(14),
    ORRERY_EFFECT_A_FLOAT(15),
    ORRERY_EFFECT_A_FLOAT(16),
    ORRERY_EFFECT_B(1),
    Binding("AudioEffectComponentB_SetParamB1Rounded", &AudioEffectComponentB_SetParamB1Rounded),
    ORRERY_EFFECT_B(2),
    ORRERY_EFFECT_B(3),
    ORRERY_EFFECT_B(4),
    ORRERY_EFFECT_B(5),
    ORRERY_EFFECT_B(6),
    ORRERY_EFFECT_B(7),
    ORRERY_EFFECT_B(8),
    ORRERY_EFFECT_B(9),
    ORRERY_EFFECT_B(10),
    ORRERY_EFFECT_B(11),
    ORRERY_EFFECT_B(12),
    ORRERY_EFFECT_B(13),
    ORRERY_EFFECT_B(14),
    ORRERY_EFFECT_B(15),
    Binding("AudioEffectComponentB_GetPresetB", &FieldGetter<&B::presetB>),
    Binding("AudioEffectComponentB_SetPresetB", &AudioEffectComponentB_SetPreset),
};

#undef ORRERY_EFFECT_A_FLOAT
#undef ORRERY_EFFECT_A_INT
#undef ORRERY_EFFECT_B

}  // namespace

BindingTable AudioEffectBindings_Table() { return kBindings; }

void AudioEffectBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
