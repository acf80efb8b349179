// Two effect components whose parameters scripts set one at a time. Every
// setter stores first and then tells the engine, so the engine reads the
// new value from the component:
//   A: store, the parameter update, the second update, notify; only
//      selectorA compares and runs the selector operation instead;
//   B: store, the virtual Apply, notify; presetB fills the floats from its
//      preset, applies and does not notify.
#pragma once

#include <cstdint>

#include "audio/audio_backend.h"
#include "objects/entities/component.h"

namespace orrery {

class AudioEffectComponentA : public BaseComponent {
public:
    explicit AudioEffectComponentA(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    float paramA1 = 0.0f;
    float paramA2 = 0.0f;
    int32_t selectorA = 0;
    int32_t paramA4 = 0;
    int32_t paramA5 = 0;
    int32_t paramA6 = 0;
    float paramA7 = 0.0f;
    float paramA8 = 0.0f;
    int32_t paramA9 = 0;
    float paramA10 = 0.0f;
    int32_t paramA11 = 0;
    float paramA12 = 0.0f;
    float paramA13 = 0.0f;
    float paramA14 = 0.0f;
    float paramA15 = 0.0f;
    float paramA16 = 0.0f;

    // Engine side: the back-end stage the parameters go to (null while none)
    // and the counts of the engine operations.
    BackendEffect* effect = nullptr;
    int32_t secondUpdates = 0;
    int32_t selectorUpdates = 0;
};
ClassRecord* AudioEffectComponentA_Class();

class AudioEffectComponentB : public BaseComponent {
public:
    explicit AudioEffectComponentB(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
    // Pushes the parameters to the back-end stage.
    virtual void Apply();

    float paramB[14] = {};  // paramB1 .. paramB14
    int32_t presetB = 0;
    BackendEffect* effect = nullptr;  // engine side
    int32_t applyCount = 0;
    float paramB15 = 0.0f;
};
ClassRecord* AudioEffectComponentB_Class();

// Parameter n (1..16) of A, and its setter. Parameter 3 is selectorA.
void AudioEffectComponentA_SetFloat(AudioEffectComponentA* component, int32_t parameter, float value);
void AudioEffectComponentA_SetInt(AudioEffectComponentA* component, int32_t parameter, int32_t value);
void AudioEffectComponentA_SetSelector(AudioEffectComponentA* component, int32_t value);

// paramB1..paramB14 by number; 15 is paramB15.
void AudioEffectComponentB_SetParam(AudioEffectComponentB* component, int32_t parameter, float value);
float AudioEffectComponentB_GetParam(const AudioEffectComponentB* component, int32_t parameter);
// paramB1 cut toward zero to a whole number first (the low 32 bits of the
// 64-bit truncation, as an unsigned number).
void AudioEffectComponentB_SetParamB1Rounded(AudioEffectComponentB* component, float value);
void AudioEffectComponentB_SetPreset(AudioEffectComponentB* component, int32_t preset);

}  // namespace orrery
