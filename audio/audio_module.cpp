/*
 * Ties the audio module's global state together: the class table, the context, the pool of
 * playback handle entries and the provider registry. Install builds them up in that order and
 * uninstall takes them down in reverse, so the classes are registered for as long as the rest
 * exists. Both functions read the class list from the same table, which keeps registration and
 * removal in step.
 */
#include "audio/audio_module.h"

#include "audio/audio_component_transfers.h"
#include "audio/audio_emitter_transfer.h"
#include "serialize/json/json_transfer.h"

#include "audio/audio_context.h"
#include "audio/audio_effect_components.h"
#include "audio/audio_emitter.h"
#include "audio/audio_emitter_curves.h"
#include "audio/audio_groups.h"
#include "audio/audio_masked_settings_component.h"
#include "audio/audio_range_component.h"
#include "audio/audio_script_objects.h"
#include "audio/audio_playback_node.h"
#include "audio/sample_provider.h"
#include "audio/sound_asset.h"

namespace orrery {

std::span<const EngineClass> Audio_Classes() {
    // Built once, on the first call, and static, so the returned span stays valid after the
    // function returns. A null second member marks a class listed without transfer entries.
    static const EngineClass kClasses[] = {
        {SoundAsset_Class(), ORRERY_STORED_CLASS_ENTRIES(SoundAsset, SoundAsset_Transfer)},
        {AudioEmitter_Class(), ORRERY_STORED_CLASS_ENTRIES(AudioEmitter, AudioEmitter_Transfer)},
        {AudioPlayerAsset_Class(), nullptr},
        {SingleCurveComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SingleCurveComponent, SingleCurveComponent_Transfer)},
        {AudioEffectComponentA_Class(), ORRERY_STORED_CLASS_ENTRIES(AudioEffectComponentA, AudioEffectComponentA_Transfer)},
        {AudioEffectComponentB_Class(), ORRERY_STORED_CLASS_ENTRIES(AudioEffectComponentB, AudioEffectComponentB_Transfer)},
        {AudioGroup_Class(), ORRERY_STORED_CLASS_ENTRIES(AudioGroup, AudioGroup_Transfer)},
        {AudioGroupAsset_Class(), nullptr},
        {AudioRangeComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(AudioRangeComponent, AudioRangeComponent_Transfer)},
        {AudioMaskedSettingsComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(AudioMaskedSettingsComponent, AudioMaskedSettingsComponent_Transfer)},
        {AudioPlainObject_Class(), nullptr},
        {AudioEngineObject_Class(), nullptr},
    };
    return kClasses;
}

bool Audio_Install() {
    EngineClasses_Register(Audio_Classes());
    // An existing context is kept, so a repeated install neither leaks it nor loses its state.
    if (AudioContext_Get() == nullptr) AudioContext_SetGlobal(new AudioContext());
    AudioPlaybackNode_InstallPool();
    ProviderRegistry_Get();
    return true;
}

void Audio_Uninstall() {
    ProviderRegistry_Clear();
    AudioPlaybackNode_UninstallPool();
    if (AudioContext* context = AudioContext_Get()) {
        // The slot is cleared before the delete, so AudioContext_Get cannot hand out a dying
        // context. On a second uninstall the slot is already null and this block is skipped.
        AudioContext_SetGlobal(nullptr);
        delete context;
    }
    EngineClasses_Unregister(Audio_Classes());
}

}  // namespace orrery
