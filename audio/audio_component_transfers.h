// The stored forms of the audio components and the audio group, the
// project's own: the base component (for a component), then the fields the
// setters write, in declaration order, version 1. Back-end stages, pending
// ramps, change masks and device bindings are made again when the copy plays.
#pragma once

#include "audio/audio_effect_components.h"
#include "audio/audio_emitter_curves.h"
#include "audio/audio_groups.h"
#include "audio/audio_masked_settings_component.h"
#include "audio/audio_range_component.h"
#include "audio/sound_asset.h"

namespace orrery {

inline constexpr int16_t kAudioComponentFormVersion = 1;

template <class T>
void AudioEffectComponentA_Transfer(AudioEffectComponentA& c, T& t);
template <class T>
void AudioEffectComponentB_Transfer(AudioEffectComponentB& c, T& t);
template <class T>
void AudioRangeComponent_Transfer(AudioRangeComponent& c, T& t);
template <class T>
void AudioMaskedSettingsComponent_Transfer(AudioMaskedSettingsComponent& c, T& t);
template <class T>
void SingleCurveComponent_Transfer(SingleCurveComponent& c, T& t);
template <class T>
void AudioGroup_Transfer(AudioGroup& g, T& t);
template <class T>
void SoundAsset_Transfer(SoundAsset& a, T& t);

}  // namespace orrery
