// Copies of what the output plays into a caller's float buffer: the latest
// samples or the spectrum of one output channel, taken from the context's
// master group or from one emitter's playing channel. The caller binds the
// buffer (n floats) and raises the error these answer once it has released
// the buffer; a size refusal is only logged.
#pragma once

#include <cstdint>

#include "audio/audio_context.h"
#include "audio/audio_emitter.h"

namespace orrery {

// Longest buffer the emitter's output-sample copy takes.
inline constexpr int32_t kAudioEmitterOutputLimit = 16384;

// A power of two from 64 to 8192 (0 refused too).
inline bool AudioSpectrum_IsValidLength(int32_t n) {
    const uint32_t u = static_cast<uint32_t>(n);
    return (u & (u - 1)) == 0 && u - 64u <= 8128u;
}

AudioError AudioContext_GetOutputData(const AudioContext* context, float* data, int32_t n, int32_t channel);
AudioError AudioContext_GetSpectrumData(const AudioContext* context, float* data, int32_t n, int32_t channel,
                                        int32_t window);
AudioError AudioEmitter_GetOutputData(const AudioEmitter* emitter, float* data, int32_t n, int32_t channel);
AudioError AudioEmitter_GetSpectrumData(const AudioEmitter* emitter, float* data, int32_t n, int32_t channel,
                                        int32_t window);

}  // namespace orrery
