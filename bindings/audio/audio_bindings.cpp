#include "bindings/audio/audio_bindings.h"

#include "bindings/audio/audio_capture_bindings.h"
#include "bindings/audio/audio_component_bindings.h"
#include "bindings/audio/audio_context_bindings.h"
#include "bindings/audio/audio_device_bindings.h"
#include "bindings/audio/audio_effect_bindings.h"
#include "bindings/audio/audio_emitter_bindings.h"
#include "bindings/audio/audio_group_bindings.h"
#include "bindings/audio/audio_module_bindings.h"
#include "bindings/audio/audio_playback_node_bindings.h"
#include "bindings/audio/sample_provider_bindings.h"
#include "bindings/audio/sound_asset_bindings.h"

namespace orrery {
namespace {

void RegisterAudioTables() {
    AudioContextBindings_Register();
    SoundAssetBindings_Register();
    AudioEmitterBindings_Register();
    AudioPlaybackNodeBindings_Register();
    AudioDeviceBindings_Register();
    AudioCaptureBindings_Register();
    AudioEffectBindings_Register();
    AudioGroupBindings_Register();
    SampleProviderBindings_Register();
    AudioComponentBindings_Register();
    AudioModuleBindings_Register();
}

}  // namespace

BindingFolder AudioBindings_Folder() {
    return {"audio", &RegisterAudioTables, &SampleProviderBindings_Install, &SampleProviderBindings_Uninstall};
}

}  // namespace orrery
