// AudioRangeComponent: clamped levels, ordered low/high pairs (low end at or
// below 0, high end at or above 0), flags and integer choices. Its setters
// compute the kept value, compare it with the stored one (floats unordered:
// NaN never equals) and on a change store and notify; the level and the
// trim then apply themselves with 0 and 1.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"

namespace orrery {

inline constexpr float kAudioRangeLowLimitA = -80.0f;
inline constexpr float kAudioRangeLowLimitB = -60.0f;
inline constexpr float kAudioRangeLowLimitC = -100.0f;
inline constexpr float kAudioRangeHighLimitA = 20.0f;
inline constexpr float kAudioRangeHighLimitC = 100.0f;
inline constexpr float kAudioTrimLimit = 12.0f;
inline constexpr float kAudioSpreadLimit = 1.0f;
inline constexpr int32_t kAudioResolutionMin = 1;
inline constexpr int32_t kAudioResolutionMax = 10000;
inline constexpr int32_t kAudioStepLimit = 10;

struct AudioFloatPair {
    float low;
    float high;
};

class AudioRangeComponent : public BaseComponent {
public:
    explicit AudioRangeComponent(uint16_t label);
    ~AudioRangeComponent() override;
    const ClassRecord* ClassDescriptor() const override;

    // The engine's side: apply one setting group (0 level, 1 trim, 2 the
    // entries), refresh after the entries changed, and the variant count.
    virtual void ApplySettings(int32_t which);
    virtual void UpdateEntries() { ++entryUpdates; }
    virtual int32_t VariantCount() const { return variantCount; }

    float levelValue = 0.0f;
    float trimValue = 0.0f;
    float spreadValue = 0.0f;
    int32_t resolution = 1;
    AudioFloatPair rangeA{0.0f, 0.0f};
    AudioFloatPair stepRange{0.0f, 0.0f};
    AudioFloatPair rangeB{0.0f, 0.0f};
    AudioFloatPair rangeC{0.0f, 0.0f};
    uint8_t optionFlagA = 0;
    uint8_t optionFlagB = 0;
    uint8_t optionFlagC = 0;
    uint8_t optionFlagD = 0;
    int32_t choiceA = 0;
    int32_t choiceB = 0;
    int32_t choiceC = 0;
    int32_t choiceD = 0;
    int32_t variantIndex = 0;
    LabeledArray<int32_t> entryIds;
    LabeledArray<int32_t> entryIdsPending;

    // Engine side.
    float levelValuePending = 0.0f;
    float trimValuePending = 0.0f;
    int32_t variantCount = 0;
    int32_t entryUpdates = 0;
    int32_t lastApplied = -1;
    int32_t applyCount = 0;
};
ClassRecord* AudioRangeComponent_Class();

// Whole-number rounding of the step range: half away from zero.
float AudioRange_RoundStep(float value, int32_t low, int32_t high);

void AudioRangeComponent_SetLevelValue(AudioRangeComponent* c, float value);
void AudioRangeComponent_SetTrimValue(AudioRangeComponent* c, float value);
void AudioRangeComponent_SetSpreadValue(AudioRangeComponent* c, float value);
void AudioRangeComponent_SetResolution(AudioRangeComponent* c, int32_t value);
void AudioRangeComponent_SetRangeA(AudioRangeComponent* c, AudioFloatPair value);
void AudioRangeComponent_SetStepRange(AudioRangeComponent* c, AudioFloatPair value);
void AudioRangeComponent_SetRangeB(AudioRangeComponent* c, AudioFloatPair value);
void AudioRangeComponent_SetRangeC(AudioRangeComponent* c, AudioFloatPair value);
// which: 0..3 for optionFlagA..D.
void AudioRangeComponent_SetOptionFlag(AudioRangeComponent* c, int32_t which, bool value);
// which: 0..3 for choiceA..D.
void AudioRangeComponent_SetChoice(AudioRangeComponent* c, int32_t which, int32_t value);
void AudioRangeComponent_SetVariantIndex(AudioRangeComponent* c, int32_t value);
// Replaces both id arrays, notifies, refreshes, applies with 2.
void AudioRangeComponent_SetEntryIds(AudioRangeComponent* c, const int32_t* ids, uint64_t count);
// The apply operation as scripts call it directly.
void AudioRangeComponent_Apply(AudioRangeComponent* c, int32_t which);

}  // namespace orrery
