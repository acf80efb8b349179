/*
 * Writes single emitter settings, most of them through one helper that compares, stores and
 * notifies. The helper's result tells a setter whether something changed, which some use to mark a
 * rebuild or to call the engine on a change alone. Others call the engine even when the value was
 * equal, so the setters can't be merged into one pattern without changing what callers see.
 */
#include "audio/audio_emitter_properties.h"

#include "audio/audio_manager.h"
#include "objects/identity/change_notification.h"

namespace orrery {
namespace {

// Store, notify; false (nothing done) when the value is already stored.
template <typename T>
bool StoreAndNotify(AudioEmitter* emitter, T& field, T value) {
    // NaN compares unequal even to itself, so storing NaN twice stores and notifies twice.
    if (field == value) return false;
    field = value;
    ChangeNotify_Fire(emitter);
    return true;
}

// Sets the flag and clears the stamp together; the setters call it after the notification, and on
// a change alone.
void MarkForRebuild(AudioEmitter* emitter) {
    emitter->needsUpdate = 1;
    emitter->updateStamp = 0;
}

uint8_t Byte(bool value) { return value ? 1 : 0; }

}  // namespace

void AudioEmitter_SetRankValue(AudioEmitter* emitter, int32_t value) {
    // -5 is kept as 0 and 300 as 256. The comparison in the helper sees the clamped value, so 300
    // after 256 is no change.
    const int32_t kept = value < 0 ? 0 : (value > kAudioRankMax ? kAudioRankMax : value);
    StoreAndNotify(emitter, emitter->properties.rankValue, kept);
}

void AudioEmitter_SetLevelA(AudioEmitter* emitter, float value) {
    StoreAndNotify(emitter, emitter->properties.levelA, Audio_ClampToLimit(value, kAudioLevelALimit));
}

void AudioEmitter_SetRangeLow(AudioEmitter* emitter, float value) {
    // Bounded by the current rangeHigh: with 500 there, 900 is kept as 500.
    StoreAndNotify(emitter, emitter->properties.rangeLow, Audio_ClampToLimit(value, emitter->properties.rangeHigh));
}

void AudioEmitter_SetRangeHigh(AudioEmitter* emitter, float value) {
    const float low = emitter->properties.rangeLow;
    // A value below rangeLow is raised to it; rangeLow itself never moves here. NaN fails the
    // comparison and is stored.
    StoreAndNotify(emitter, emitter->properties.rangeHigh, low > value ? low : value);
}

void AudioEmitter_SetLevelB(AudioEmitter* emitter, float value) {
    StoreAndNotify(emitter, emitter->properties.levelB, Audio_ClampRange(value, kAudioLevelBMin, kAudioLevelBMax));
}

void AudioEmitter_SetModeValue(AudioEmitter* emitter, int32_t value) {
    StoreAndNotify(emitter, emitter->properties.modeValue, value);
}

// Comparing and storing are left to the manager, as in AudioEmitter_SetEffectFlag.
void AudioEmitter_SetFlagA(AudioEmitter* emitter, bool value) { AudioManager_SetFlagA(emitter, value); }

void AudioEmitter_SetFlagB(AudioEmitter* emitter, bool value) {
    StoreAndNotify(emitter, emitter->properties.flagB, Byte(value));
}

void AudioEmitter_SetEffectFlag(AudioEmitter* emitter, bool value) { AudioManager_SetEffectFlag(emitter, value); }

void AudioEmitter_SetFlagC(AudioEmitter* emitter, bool value) {
    if (StoreAndNotify(emitter, emitter->properties.flagC, Byte(value))) MarkForRebuild(emitter);
    // Runs for an equal value too, but needs an existing stage and does not create one here.
    if (emitter->effectParams != nullptr) AudioManager_UpdateEffectStage(emitter);
}

void AudioEmitter_SetFlagD(AudioEmitter* emitter, bool value) {
    if (StoreAndNotify(emitter, emitter->properties.flagD, Byte(value))) MarkForRebuild(emitter);
    // Outside the condition, so an equal value still applies the settings, though it neither
    // notifies nor marks.
    AudioManager_Apply(emitter);
}

void AudioEmitter_SetFlagE(AudioEmitter* emitter, bool value) {
    if (StoreAndNotify(emitter, emitter->properties.flagE, Byte(value))) MarkForRebuild(emitter);
    AudioManager_Apply(emitter);
}

void AudioEmitter_SetFlagF(AudioEmitter* emitter, bool value) {
    // The result is ignored: this flag never marks a rebuild, yet applies each time.
    StoreAndNotify(emitter, emitter->properties.flagF, Byte(value));
    AudioManager_Apply(emitter);
}

void AudioEmitter_SetFlagG(AudioEmitter* emitter, bool value) {
    // Here the engine call depends on a change, so repeating a value has no effect.
    if (StoreAndNotify(emitter, emitter->properties.flagG, Byte(value))) AudioManager_UpdatePlaybackState(emitter);
}

void AudioEmitter_SetFlagH(AudioEmitter* emitter, bool value) {
    // Compared by hand because this flag applies on a change without notifying.
    if (emitter->flagH == Byte(value)) return;
    emitter->flagH = Byte(value);
    AudioManager_Apply(emitter);
}

void AudioEmitter_SetFlagI(AudioEmitter* emitter, bool value) { StoreAndNotify(emitter, emitter->flagI, Byte(value)); }

// Plain store with no comparison, notification or engine call.
void AudioEmitter_SetIntJ(AudioEmitter* emitter, int32_t value) { emitter->intJ = value; }

}  // namespace orrery
