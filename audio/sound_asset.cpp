/*
 * Answers queries about a sound asset from the back end or from the asset's own fields, depending
 * on its state. Initialise records name, channels and frequency and obtains the back-end sound;
 * LoadData then creates backendState, which switches the frequency and load-state queries over.
 * Sample transfers go straight to the back end and do not need a prior load. The context is looked
 * up on each call that depends on it, so disabling audio takes effect at once.
 */
#include "audio/sound_asset.h"

#include <new>

#include "audio/audio_context.h"
#include "audio/audio_numeric.h"
#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(SoundAsset, RootClassDescriptor_Get(), 3300, kClassStored)

SoundAsset::SoundAsset(uint16_t label) : EngineObject(label) { ShortString_InitWithLabel(name, label); }

// The asset owns both structs, so whatever is put in these two fields must come from new or be
// null.
SoundAsset::~SoundAsset() {
    delete soundRef;
    delete backendState;
    ShortString_Destroy(name);
}

SoundAsset* SoundAsset_Create(uint16_t label) {
    return static_cast<SoundAsset*>(SoundAsset_Class()->factory(label, 0));
}

SoundAsset* SoundAsset_Cast(EngineObject* object) {
    if (object == nullptr || !ClassRecord_Contains(SoundAsset_Class(), Object_ClassIndex(object))) return nullptr;
    return static_cast<SoundAsset*>(object);
}

namespace {

BackendSound* SoundHandle(const SoundAsset* asset) {
    return asset->soundRef != nullptr ? asset->soundRef->handle : nullptr;
}

// A null context counts as disabled, so callers may dereference the context once this returns
// false.
bool AudioDisabled(const AudioContext* context) { return context == nullptr || context->disabled != 0; }

// Whole frames of count samples, or 0 when the asset has no channels.
uint64_t WholeFrameSamples(const SoundAsset* asset, uint64_t count) {
    // The sign is checked before the cast, since a negative count would become a huge divisor and
    // zero would divide by zero. Eleven stereo samples give 11 / 2 * 2 = 10.
    const int32_t channels = SoundAsset_GetChannelCount(asset);
    if (channels <= 0) return 0;
    const uint64_t perFrame = static_cast<uint64_t>(channels);
    return count / perFrame * perFrame;
}

}  // namespace

int32_t SoundAsset_GetFrequency(const SoundAsset* asset) {
    const AudioContext* context = AudioContext_Get();
    BackendSound* sound = SoundHandle(asset);
    if (!AudioDisabled(context) && asset->backendState != nullptr && sound != nullptr && context->backend) {
        float frequency = 0.0f;
        context->backend->Sound_GetDefaultFrequency(sound, &frequency);
        return Audio_TruncateToInt32(frequency);
    }
    return asset->storedFrequency;
}

int32_t SoundAsset_GetLoadState(const SoundAsset* asset) {
    // Once backendState exists, internalState no longer affects the answer.
    if (asset->backendState != nullptr) return asset->backendState->dataReady ? 2 : 0;
    switch (asset->InternalLoadState()) {
        case 1:
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 3;
        default:
            return 0;
    }
}

bool SoundAsset_GetFlag(const SoundAsset* asset) { return asset->assetFlag != 0; }

int32_t SoundAsset_GetChannelCount(const SoundAsset* asset) { return asset->channels; }

bool SoundAsset_LoadData(SoundAsset* asset) {
    AudioContext* context = AudioContext_Get();
    // Nothing is recorded while disabled, so dataLoaded stays 0 and a later enabled load still
    // tells the listener.
    if (AudioDisabled(context)) return true;
    // Loading hands the data to the back end: from now on it answers for it.
    if (SoundHandle(asset) != nullptr && asset->backendState == nullptr) {
        asset->backendState = new SoundAssetBackendState();
        asset->backendState->dataReady = true;
    }
    if (asset->dataLoaded == 0 && context->assetChangeListener != nullptr)
        context->assetChangeListener->OnAssetDataChanged(asset);
    // Set even when there is no listener, so one attached later is not told by a repeated load.
    asset->dataLoaded = 1;
    return true;
}

bool SoundAsset_ReadSamples(SoundAsset* asset, float* data, uint64_t count, int32_t offset) {
    AudioContext* context = AudioContext_Get();
    const uint64_t samples = WholeFrameSamples(asset, count);
    // The channel test separates an asset without channels, which fails, from a zero count, which
    // goes to the back end as an empty transfer. The offset is passed on unchecked for the back
    // end to judge.
    if (AudioDisabled(context) || context->backend == nullptr || SoundAsset_GetChannelCount(asset) <= 0) return false;
    return context->backend->Sound_ReadSamples(SoundHandle(asset), data, samples, offset) == kAudioOk;
}

bool SoundAsset_WriteSamples(SoundAsset* asset, const float* data, uint64_t count, int32_t offset) {
    AudioContext* context = AudioContext_Get();
    const uint64_t samples = WholeFrameSamples(asset, count);
    if (AudioDisabled(context) || context->backend == nullptr || SoundAsset_GetChannelCount(asset) <= 0) return false;
    if (context->backend->Sound_WriteSamples(SoundHandle(asset), data, samples, offset) != kAudioOk) return false;
    // Unlike loading, every successful write tells the listener, whatever dataLoaded says.
    if (context->assetChangeListener != nullptr) context->assetChangeListener->OnAssetDataChanged(asset);
    return true;
}

void SoundAsset_Initialise(SoundAsset* asset, const char* name, int32_t frames, uint16_t channels,
                           int32_t frequency, bool stream) {
    (void)stream;  // the in-memory back end keeps every sound whole
    // These fields are set before any early return, so name, channel count and frequency hold even
    // with audio disabled.
    asset->SetName(name);
    asset->channels = channels;
    asset->storedFrequency = frequency;
    AudioContext* context = AudioContext_Get();
    // A negative frame count is turned away here because the unsigned cast below would make it
    // enormous.
    if (AudioDisabled(context) || context->backend == nullptr || context->system == nullptr || frames < 0) return;
    BackendSound* sound = nullptr;
    if (AUDIO_CHECK(context->backend->System_CreateSound(context->system, channels, static_cast<uint64_t>(frames),
                                                         static_cast<float>(frequency), &sound)) != kAudioOk)
        return;
    if (asset->soundRef == nullptr) asset->soundRef = new AudioSoundRef{asset, nullptr};
    asset->soundRef->handle = sound;
}

}  // namespace orrery
