// The emitter's stored form, the project's own: the base component, the
// asset and output references, its properties in declaration order, the
// settings after them and its four curves, version 1. Channels, players and
// caches are made again when the copy plays.
#pragma once

#include "audio/audio_emitter.h"

namespace orrery {

inline constexpr int16_t kAudioEmitterVersion = 1;

template <class T>
void AudioEmitter_Transfer(AudioEmitter& emitter, T& transfer);

}  // namespace orrery
