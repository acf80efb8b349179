/*
 * Implements the setters of a settings component on two shared helpers, one for single values and
 * one for whole arrays. A public setter picks the group bit and the limiting rule; the helper then
 * records the value, marks the group in changeMask and fires the change notification. Bits pile up
 * in changeMask, since nothing here clears them. The ramp goes its own way: it stores its four
 * fields directly, after enabling the component when a fade in needs it.
 */
#include "audio/audio_masked_settings_component.h"

#include "audio/audio_emitter_properties.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(AudioMaskedSettingsComponent, BaseComponent_Class(), 3309, kClassStored)

namespace {

constexpr MemoryLabel kEntriesLabel = 58;

// A NaN passes through, because floor > NaN is false and v is returned. With a floor of 0, -1
// gives 0 and 9 stays 9; there is no upper limit.
float NotBelow(float v, float floor) { return floor > v ? floor : v; }

// OR the group's bit (0: none), then store, then notify.
template <typename T>
void Set(AudioMaskedSettingsComponent* c, uint16_t bit, T& field, const T& value) {
    // Mask and field are both written before the notification, so a listener that reads the
    // component during it finds the new state. A mask of 0x4 with bit 0x10 becomes 0x14; the cast
    // narrows the int that | yields.
    c->changeMask = static_cast<uint16_t>(c->changeMask | bit);
    field = value;
    ChangeNotify_Fire(c);
}

template <typename T>
void SetArray(AudioMaskedSettingsComponent* c, uint16_t bit, LabeledArray<T>& field, const T* values, uint64_t count) {
    // The whole old content is replaced, so a count of 0 leaves the array empty.
    LabeledArray_AssignRange(field, values, values + count);
    c->changeMask = static_cast<uint16_t>(c->changeMask | bit);
    ChangeNotify_Fire(c);
}

}  // namespace

AudioMaskedSettingsComponent::AudioMaskedSettingsComponent(uint16_t label) : BaseComponent(label) {
    // Each array is paired with a Free in the destructor; a new array member needs a line in both
    // places.
    LabeledArray_Init(entriesA, kEntriesLabel);
    LabeledArray_Init(objectIds, kEntriesLabel);
    LabeledArray_Init(objectPairs, kEntriesLabel);
    LabeledArray_Init(entriesB, kEntriesLabel);
    LabeledArray_Init(entriesC, kEntriesLabel);
    LabeledArray_Init(entriesD, kEntriesLabel);
    LabeledArray_Init(entriesE, kEntriesLabel);
    LabeledArray_Init(entriesF, kEntriesLabel);
}

AudioMaskedSettingsComponent::~AudioMaskedSettingsComponent() {
    LabeledArray_Free(entriesA);
    LabeledArray_Free(objectIds);
    LabeledArray_Free(objectPairs);
    LabeledArray_Free(entriesB);
    LabeledArray_Free(entriesC);
    LabeledArray_Free(entriesD);
    LabeledArray_Free(entriesE);
    LabeledArray_Free(entriesF);
}

// The value is limited before Set receives it, so the field holds the kept value and not the one
// passed in: a mix of 3 is stored as 1, a mix of -3 as 0.
void AudioMaskedSettings_SetFloat(AudioMaskedSettingsComponent* c, MaskedFloat field, float value) {
    switch (field) {
        case MaskedFloat::kMixA: return Set(c, kMaskedGroupMix, c->mixA, Audio_ClampToLimit(value, kAudioUnitLimit));
        case MaskedFloat::kMixB: return Set(c, kMaskedGroupMix, c->mixB, Audio_ClampToLimit(value, kAudioUnitLimit));
        case MaskedFloat::kMixC:
            return Set(c, kMaskedGroupGeneral, c->mixC, Audio_ClampToLimit(value, kAudioUnitLimit));
        case MaskedFloat::kMixD:
            return Set(c, kMaskedGroupGeneral, c->mixD, Audio_ClampToLimit(value, kAudioUnitLimit));
        // Bit 0 leaves changeMask as it is, so a change of plainA shows only through the
        // notification.
        case MaskedFloat::kPlainA: return Set(c, 0, c->plainA, value);
        case MaskedFloat::kPlainB: return Set(c, kMaskedGroupGeneral, c->plainB, value);
        case MaskedFloat::kAmountA: return Set(c, kMaskedGroupGeneral, c->amountA, NotBelow(value, 0.0f));
        case MaskedFloat::kAmountB: return Set(c, kMaskedGroupGeneral, c->amountB, NotBelow(value, 0.0f));
        case MaskedFloat::kAmountC: return Set(c, kMaskedGroupGeneral, c->amountC, NotBelow(value, 0.0f));
        case MaskedFloat::kAmountD: return Set(c, kMaskedGroupGeneral, c->amountD, NotBelow(value, 0.0f));
        // For the two floors the unit limit is the lower bound: 0 is raised to 1, while 4 stays 4.
        case MaskedFloat::kFloorA: return Set(c, kMaskedGroupGeneral, c->floorA, NotBelow(value, kAudioUnitLimit));
        case MaskedFloat::kFloorB: return Set(c, kMaskedGroupGeneral, c->floorB, NotBelow(value, kAudioUnitLimit));
    }
}

void AudioMaskedSettings_SetSwitch(AudioMaskedSettingsComponent* c, MaskedSwitch field, bool value) {
    const uint8_t byte = value ? 1 : 0;
    switch (field) {
        case MaskedSwitch::kSwitchA: return Set(c, kMaskedGroupGeneral, c->switchA, byte);
        case MaskedSwitch::kSwitchB: return Set(c, kMaskedGroupSwitchB, c->switchB, byte);
        case MaskedSwitch::kSwitchC: return Set(c, kMaskedGroupGeneral, c->switchC, byte);
    }
}

void AudioMaskedSettings_SetSwitchD(AudioMaskedSettingsComponent* c, float value) {
    // The comparison makes -0.0 a 0, as it equals 0.0, and NaN a 1, as it differs from everything.
    Set(c, kMaskedGroupGeneral, c->switchD, static_cast<uint8_t>(value != 0.0f ? 1 : 0));
}

float AudioMaskedSettings_GetSwitchD(const AudioMaskedSettingsComponent* c) { return c->switchD != 0 ? 1.0f : 0.0f; }

void AudioMaskedSettings_SetTripleA(AudioMaskedSettingsComponent* c, const AudioVector3& value) {
    Set(c, 0, c->tripleA, value);
}

void AudioMaskedSettings_SetTripleB(AudioMaskedSettingsComponent* c, const AudioVector3& value) {
    Set(c, 0, c->tripleB, value);
}

void AudioMaskedSettings_Ramp(AudioMaskedSettingsComponent* c, bool on, float time) {
    // Enabling is done only for a fade in, and only when the component is not ready yet. A fade
    // out leaves the ready state alone.
    if (on && !c->IsReady()) c->Enable(true);
    c->rampActive = 1;
    c->rampTarget = on ? 1.0f : 0.0f;
    c->rampStart = on ? 0.0f : kAudioUnitLimit;
    c->rampTime = time;
}

void AudioMaskedSettings_SetEntriesA(AudioMaskedSettingsComponent* c, const uint64_t* values, uint64_t count) {
    // RefreshEntries must run after the array is replaced and before listeners are notified, a
    // step SetArray has no place for.
    LabeledArray_AssignRange(c->entriesA, values, values + count);
    c->RefreshEntries();
    c->changeMask = static_cast<uint16_t>(c->changeMask | kMaskedGroupEntriesA);
    ChangeNotify_Fire(c);
}

void AudioMaskedSettings_SetEntriesB(AudioMaskedSettingsComponent* c, const float* values, uint64_t count) {
    SetArray(c, kMaskedGroupGeneral, c->entriesB, values, count);
}

void AudioMaskedSettings_SetEntriesC(AudioMaskedSettingsComponent* c, const AudioVector3* values, uint64_t count) {
    SetArray(c, kMaskedGroupGeneral, c->entriesC, values, count);
}

void AudioMaskedSettings_SetEntriesD(AudioMaskedSettingsComponent* c, const float* values, uint64_t count) {
    SetArray(c, kMaskedGroupGeneral, c->entriesD, values, count);
}

// Ids and pairs share one group bit, so the mask alone does not tell which of the two arrays was
// replaced.
void AudioMaskedSettings_SetObjectIds(AudioMaskedSettingsComponent* c, const int32_t* ids, uint64_t count) {
    SetArray(c, kMaskedGroupObjects, c->objectIds, ids, count);
}

void AudioMaskedSettings_SetObjectPairs(AudioMaskedSettingsComponent* c, const AudioIdPair* pairs, uint64_t count) {
    SetArray(c, kMaskedGroupObjects, c->objectPairs, pairs, count);
}

}  // namespace orrery
