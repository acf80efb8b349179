// AudioMaskedSettingsComponent: a block of settings whose setters never
// compare. Each ORs the bit of its settings group into changeMask (which the
// engine consumes and clears), stores the kept value and notifies, so
// storing an equal value still notifies.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"

namespace orrery {

inline constexpr float kAudioUnitLimit = 1.0f;

inline constexpr uint16_t kMaskedGroupGeneral = 0x4;
inline constexpr uint16_t kMaskedGroupSwitchB = 0x8;
inline constexpr uint16_t kMaskedGroupMix = 0x10;
inline constexpr uint16_t kMaskedGroupObjects = 0x20;
inline constexpr uint16_t kMaskedGroupEntriesA = 0x80;

struct AudioVector3 {
    float x, y, z;
};
static_assert(sizeof(AudioVector3) == 12);
struct AudioIdPair {
    int32_t first;
    int32_t second;
};
static_assert(sizeof(AudioIdPair) == 8);

class AudioMaskedSettingsComponent : public BaseComponent {
public:
    explicit AudioMaskedSettingsComponent(uint16_t label);
    ~AudioMaskedSettingsComponent() override;
    const ClassRecord* ClassDescriptor() const override;

    // The engine's side of the ramp and of a replaced entriesA.
    virtual bool IsReady() const { return ready != 0; }
    virtual void Enable(bool on) { ready = on ? 1 : 0; }
    virtual void RefreshEntries() { ++entryRefreshes; }

    float mixA = 0.0f;
    float mixB = 0.0f;
    uint8_t switchA = 0;
    uint8_t switchB = 0;
    float mixC = 0.0f;
    AudioVector3 tripleA{0, 0, 0};
    AudioVector3 tripleB{0, 0, 0};
    float plainA = 0.0f;
    float plainB = 0.0f;
    float mixD = 0.0f;
    float amountA = 0.0f;
    uint8_t switchC = 0;
    uint8_t switchD = 0;
    float floorA = kAudioUnitLimit;
    float floorB = kAudioUnitLimit;
    float amountB = 0.0f;
    LabeledArray<uint64_t> entriesA;
    LabeledArray<int32_t> objectIds;
    LabeledArray<AudioIdPair> objectPairs;
    float amountC = 0.0f;
    float amountD = 0.0f;
    LabeledArray<float> entriesB;
    LabeledArray<AudioVector3> entriesC;
    LabeledArray<float> entriesD;
    LabeledArray<AudioVector3> entriesE;
    LabeledArray<AudioVector3> entriesF;
    uint8_t rampActive = 0;
    float rampStart = 0.0f;
    float rampTarget = 0.0f;
    float rampTime = 0.0f;
    uint16_t changeMask = 0;

    // Engine side.
    uint8_t ready = 0;
    int32_t entryRefreshes = 0;
};
ClassRecord* AudioMaskedSettingsComponent_Class();

// The float fields by their setters' rules.
enum class MaskedFloat : uint8_t {
    kMixA, kMixB, kMixC, kMixD, kPlainA, kPlainB, kAmountA, kAmountB, kAmountC, kAmountD, kFloorA, kFloorB
};
enum class MaskedSwitch : uint8_t { kSwitchA, kSwitchB, kSwitchC };

void AudioMaskedSettings_SetFloat(AudioMaskedSettingsComponent* c, MaskedFloat field, float value);
void AudioMaskedSettings_SetSwitch(AudioMaskedSettingsComponent* c, MaskedSwitch field, bool value);
// 1 for any value but 0.0; reads back as 1.0 or 0.0.
void AudioMaskedSettings_SetSwitchD(AudioMaskedSettingsComponent* c, float value);
float AudioMaskedSettings_GetSwitchD(const AudioMaskedSettingsComponent* c);
void AudioMaskedSettings_SetTripleA(AudioMaskedSettingsComponent* c, const AudioVector3& value);
void AudioMaskedSettings_SetTripleB(AudioMaskedSettingsComponent* c, const AudioVector3& value);
// Starts a fade in (on) or out over time; no notification.
void AudioMaskedSettings_Ramp(AudioMaskedSettingsComponent* c, bool on, float time);

void AudioMaskedSettings_SetEntriesA(AudioMaskedSettingsComponent* c, const uint64_t* values, uint64_t count);
void AudioMaskedSettings_SetEntriesB(AudioMaskedSettingsComponent* c, const float* values, uint64_t count);
void AudioMaskedSettings_SetEntriesC(AudioMaskedSettingsComponent* c, const AudioVector3* values, uint64_t count);
void AudioMaskedSettings_SetEntriesD(AudioMaskedSettingsComponent* c, const float* values, uint64_t count);
void AudioMaskedSettings_SetObjectIds(AudioMaskedSettingsComponent* c, const int32_t* ids, uint64_t count);
void AudioMaskedSettings_SetObjectPairs(AudioMaskedSettingsComponent* c, const AudioIdPair* pairs, uint64_t count);

}  // namespace orrery
