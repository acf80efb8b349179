// SoundAsset: one piece of sound. Its samples live in the audio back end
// (soundRef's handle); the asset keeps its stored frequency, channel count
// and load state for when the back end is bypassed.
#pragma once

#include <cstdint>

#include "audio/audio_backend.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"

namespace orrery {

struct AudioContext;

// The engine's wrapper of a back-end sound.
struct AudioSoundRef {
    void* owner;
    BackendSound* handle;
};

// Engine-side state once the back end holds the asset's data.
struct SoundAssetBackendState {
    bool dataReady = false;
};

class SoundAsset : public EngineObject {
public:
    explicit SoundAsset(uint16_t label);
    ~SoundAsset() override;
    const ClassRecord* ClassDescriptor() const override;
    const char* GetName() const override { return ShortString_CStr(name); }
    void SetName(const char* text) override { ShortString_AssignCString(name, text != nullptr ? text : ""); }
    // The asset's own load state, 0..4.
    virtual int32_t InternalLoadState() const { return internalState; }

    // Engine side.
    ShortString name;
    int32_t channels = 0;
    int32_t internalState = 0;
    uint8_t reserved[80] = {};

    int32_t storedFrequency = 0;
    AudioSoundRef* soundRef = nullptr;
    uint8_t dataLoaded = 0;
    uint8_t assetFlag = 0;
    SoundAssetBackendState* backendState = nullptr;
    void* clearedPointer = nullptr;
};
ClassRecord* SoundAsset_Class();

// Size the asset factory hands out.
inline constexpr size_t kSoundAssetObjectSize = 200;
static_assert(sizeof(SoundAsset) == kSoundAssetObjectSize);
inline constexpr uint16_t kSoundAssetLabel = 58;

// The class's factory: a cleared asset under the label, not yet registered.
SoundAsset* SoundAsset_Create(uint16_t label);
// The asset when the object is one (class range test), else null.
SoundAsset* SoundAsset_Cast(EngineObject* object);

// Back-end frequency (truncated) when audio is enabled, the back end holds
// the asset and it has a sound handle; storedFrequency otherwise.
int32_t SoundAsset_GetFrequency(const SoundAsset* asset);
int32_t SoundAsset_GetLoadState(const SoundAsset* asset);
bool SoundAsset_GetFlag(const SoundAsset* asset);
int32_t SoundAsset_GetChannelCount(const SoundAsset* asset);
// Always true; tells the change listener when the data is still unloaded.
bool SoundAsset_LoadData(SoundAsset* asset);
// count samples of all channels; only whole frames move, from frame offset.
// False when audio is disabled, the asset has no channels or the back end fails.
bool SoundAsset_ReadSamples(SoundAsset* asset, float* data, uint64_t count, int32_t offset);
bool SoundAsset_WriteSamples(SoundAsset* asset, const float* data, uint64_t count, int32_t offset);
void SoundAsset_Initialise(SoundAsset* asset, const char* name, int32_t frames, uint16_t channels,
                           int32_t frequency, bool stream);

}  // namespace orrery
