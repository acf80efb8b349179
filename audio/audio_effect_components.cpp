/*
 * Stores script-set parameters in two effect components and passes them to a back-end effect
 * stage. Component A finds the field for a parameter number through two lookup switches and sends
 * just that value, while B keeps its parameters together and resends all fifteen through Apply.
 * Parameter numbers start at 1 and stage slots at 0. A missing back end or stage skips only the
 * sending; the value is still stored.
 */
#include "audio/audio_effect_components.h"

#include <iterator>

#include "audio/audio_context.h"
#include "audio/audio_numeric.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(AudioEffectComponentA, BaseComponent_Class(), 3304, kClassStored)
ORRERY_ENGINE_CLASS(AudioEffectComponentB, BaseComponent_Class(), 3305, kClassStored)

namespace {

AudioBackend* Backend() {
    const AudioContext* context = AudioContext_Get();
    return context != nullptr ? context->backend : nullptr;
}

// Numbers absent here (3 to 6, 9 and 11) belong to integer fields. Null makes the setter ignore
// the call.
float* FloatParameter(AudioEffectComponentA* c, int32_t parameter) {
    switch (parameter) {
        case 1: return &c->paramA1;
        case 2: return &c->paramA2;
        case 7: return &c->paramA7;
        case 8: return &c->paramA8;
        case 10: return &c->paramA10;
        case 12: return &c->paramA12;
        case 13: return &c->paramA13;
        case 14: return &c->paramA14;
        case 15: return &c->paramA15;
        case 16: return &c->paramA16;
        default: return nullptr;
    }
}

int32_t* IntParameter(AudioEffectComponentA* c, int32_t parameter) {
    switch (parameter) {
        case 3: return &c->selectorA;
        case 4: return &c->paramA4;
        case 5: return &c->paramA5;
        case 6: return &c->paramA6;
        case 9: return &c->paramA9;
        case 11: return &c->paramA11;
        default: return nullptr;
    }
}

// The parameter update: the stored value to the stage's slot parameter - 1.
void UpdateParameter(AudioEffectComponentA* c, int32_t parameter, float value) {
    // Parameter 16, for example, goes to slot 15.
    if (AudioBackend* backend = Backend(); backend != nullptr && c->effect != nullptr)
        AUDIO_CHECK(backend->Effect_SetParameter(c->effect, parameter - 1, value));
}

// Expects the field to be stored already, because listeners are told of the change here. The count
// and the notification happen even with no stage to send to.
void Push(AudioEffectComponentA* c, int32_t parameter, float value) {
    UpdateParameter(c, parameter, value);
    ++c->secondUpdates;
    ChangeNotify_Fire(c);
}

// Presets fill paramB1..paramB14 from a small table of gains.
constexpr float kPresetGains[] = {0.0f, 0.25f, 0.5f, 1.0f};

}  // namespace

void AudioEffectComponentA_SetFloat(AudioEffectComponentA* component, int32_t parameter, float value) {
    float* field = FloatParameter(component, parameter);
    if (field == nullptr) return;
    *field = value;
    Push(component, parameter, value);
}

void AudioEffectComponentA_SetInt(AudioEffectComponentA* component, int32_t parameter, int32_t value) {
    // The selector is compared first and never sent to the stage, so it must not fall through to
    // Push.
    if (parameter == 3) return AudioEffectComponentA_SetSelector(component, value);
    int32_t* field = IntParameter(component, parameter);
    if (field == nullptr) return;
    *field = value;
    Push(component, parameter, static_cast<float>(value));
}

void AudioEffectComponentA_SetSelector(AudioEffectComponentA* component, int32_t value) {
    if (component->selectorA == value) return;
    component->selectorA = value;
    ++component->selectorUpdates;
    ChangeNotify_Fire(component);
}

void AudioEffectComponentB::Apply() {
    // Counts calls to Apply, including those that find no stage.
    ++applyCount;
    AudioBackend* backend = Backend();
    if (backend == nullptr || effect == nullptr) return;
    // Slots 0 to 13 take the array; paramB15 is a separate field and follows in slot 14.
    for (int32_t i = 0; i < 14; ++i) AUDIO_CHECK(backend->Effect_SetParameter(effect, i, paramB[i]));
    AUDIO_CHECK(backend->Effect_SetParameter(effect, 14, paramB15));
}

void AudioEffectComponentB_SetParam(AudioEffectComponentB* component, int32_t parameter, float value) {
    if (parameter >= 1 && parameter <= 14)
        component->paramB[parameter - 1] = value;
    else if (parameter == 15)
        component->paramB15 = value;
    else
        return;
    // Reached only for numbers 1 to 15, so an unknown number sends and notifies nothing.
    component->Apply();
    ChangeNotify_Fire(component);
}

float AudioEffectComponentB_GetParam(const AudioEffectComponentB* component, int32_t parameter) {
    if (parameter >= 1 && parameter <= 14) return component->paramB[parameter - 1];
    return parameter == 15 ? component->paramB15 : 0.0f;
}

void AudioEffectComponentB_SetParamB1Rounded(AudioEffectComponentB* component, float value) {
    // 2.9 becomes 2. -2.5 is cut to -2, whose low 32 bits read as 4294967294, which a float rounds
    // to 4294967296.
    AudioEffectComponentB_SetParam(component, 1, static_cast<float>(Audio_TruncateLow32(value)));
}

void AudioEffectComponentB_SetPreset(AudioEffectComponentB* component, int32_t preset) {
    component->presetB = preset;
    // As an unsigned number a negative preset is huge (-1 is 4294967295), so one comparison
    // rejects both ends. An unknown preset keeps its number in presetB and sets the gains to 0.
    const uint32_t index = static_cast<uint32_t>(preset);
    const float gain = index < std::size(kPresetGains) ? kPresetGains[index] : 0.0f;
    // paramB15 is not part of a preset and keeps its value, though Apply sends it again.
    for (float& parameter : component->paramB) parameter = gain;
    component->Apply();
}

}  // namespace orrery
