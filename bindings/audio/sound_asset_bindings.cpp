/*
 * Exposes sound assets to scripts as a table of entry points. The wrappers turn script arguments
 * (text views, array spans, a byte used as a boolean) into plain engine values and forward to the
 * engine functions, qualified with orrery:: where the wrapper has the same name. A script creates
 * an asset first, then initialises it with a name and format, and the sample calls share one rule
 * for what counts as an empty buffer. No state is kept here besides the constant table.
 */
#include "bindings/audio/sound_asset_bindings.h"

#include <cstdint>

#include "audio/sound_asset.h"
#include "core/memory/memory_label.h"
#include "bindings/audio/audio_script_support.h"
#include "objects/identity/engine_object.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_counts.h"

namespace orrery {
namespace script {
namespace {

// The runtime's float array argument as a sample count; a negative count
// or missing storage moves nothing.
uint64_t SampleCount(const ScriptArraySpan* buffer) {
    if (buffer == nullptr || buffer->data == nullptr || buffer->count <= 0) return 0;
    // The test above has ruled out negative counts, so the cast cannot wrap; a count of -1 would
    // otherwise become an enormous unsigned length.
    return static_cast<uint64_t>(buffer->count);
}

ScriptObject* SoundAsset_CreateFromScript() {
    SoundAsset* asset = orrery::SoundAsset_Create(kSoundAssetLabel);
    // The wrapper is looked up by instance id, so the asset is registered before that id is used.
    Object_RegisterNewInstance(asset);
    return InstanceId_ToManagedWrapper(asset->instanceId);
}
void SoundAsset_GetName(SoundAsset* asset, ScriptStringView* result) {
    ScriptText_SetResult(result, Object_GetName(asset));
}
void SoundAsset_Initialise(SoundAsset* asset, ScriptStringView* name, int32_t frames, uint16_t channels,
                           int32_t frequency, uint8_t stream) {
    // The sound is kept whole, a float per channel and frame: one the heap
    // cannot hold is the out-of-memory error before the asset is touched.
    if (frames > 0 && channels > 0) {
        // The first factor is widened so the product is formed in 64 bits: 600,000,000 frames of 2
        // channels need 4,800,000,000 bytes, more than 32 bits can hold. Zero or negative formats
        // skip the trial and go to the engine as given.
        const uint64_t bytes = uint64_t(frames) * channels * sizeof(float);
        // This is a trial block only: it is released again at once and the asset never receives
        // it.
        void* room = MemoryLabel_TryAllocate(bytes, alignof(float), kSoundAssetLabel, __FILE__, __LINE__);
        if (room == nullptr) Script_RaiseRefusedCount("a sound of %d frames", frames);
        MemoryLabel_Release(room, kSoundAssetLabel, __FILE__, __LINE__);
    }
    // The converted text is a local, so the pointer from c_str() is good for this call only.
    ScriptTextArg text(name);
    orrery::SoundAsset_Initialise(asset, text.c_str(), frames, channels, frequency, Script_BoolArgument(stream));
}
int32_t SoundAsset_GetChannelCount(SoundAsset* asset) { return orrery::SoundAsset_GetChannelCount(asset); }
int32_t SoundAsset_GetFrequency(SoundAsset* asset) { return orrery::SoundAsset_GetFrequency(asset); }
bool SoundAsset_LoadData(SoundAsset* asset) { return orrery::SoundAsset_LoadData(asset); }
int32_t SoundAsset_GetLoadState(SoundAsset* asset) { return orrery::SoundAsset_GetLoadState(asset); }
bool SoundAsset_GetFlag(SoundAsset* asset) { return orrery::SoundAsset_GetFlag(asset); }
bool SoundAsset_ReadSamples(SoundAsset* asset, const ScriptArraySpan* buffer, int32_t offset) {
    // The count is in floats, not frames: a 1024-element array passes 1024 whatever the channel
    // count. An empty or missing buffer answers false without reaching the engine.
    const uint64_t count = SampleCount(buffer);
    if (count == 0) return false;
    return orrery::SoundAsset_ReadSamples(asset, static_cast<float*>(buffer->data), count, offset);
}
bool SoundAsset_WriteSamples(SoundAsset* asset, const ScriptArraySpan* buffer, int32_t offset) {
    const uint64_t count = SampleCount(buffer);
    if (count == 0) return false;
    return orrery::SoundAsset_WriteSamples(asset, static_cast<const float*>(buffer->data), count, offset);
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(SoundAsset_CreateFromScript), ORRERY_SCRIPT_ENTRY(SoundAsset_GetName),
    ORRERY_SCRIPT_ENTRY(SoundAsset_Initialise),       ORRERY_SCRIPT_ENTRY(SoundAsset_GetFrequency),
    ORRERY_SCRIPT_ENTRY(SoundAsset_LoadData),         ORRERY_SCRIPT_ENTRY(SoundAsset_GetLoadState),
    ORRERY_SCRIPT_ENTRY(SoundAsset_GetFlag),          ORRERY_SCRIPT_ENTRY(SoundAsset_ReadSamples),
    ORRERY_SCRIPT_ENTRY(SoundAsset_WriteSamples),    ORRERY_SCRIPT_ENTRY(SoundAsset_GetChannelCount),
};

}  // namespace

// The table has static storage, so what is returned does not depend on a local.
BindingTable SoundAssetBindings_Table() { return kBindings; }

void SoundAssetBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
