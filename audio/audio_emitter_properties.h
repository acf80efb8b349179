// The emitter's plain settings as scripts write them: each setter clamps,
// compares (floats unordered: NaN never equals), stores, runs the change
// notification and then marks the emitter for a playback rebuild or calls
// one of its engine operations. The setters differ on purpose; the order
// inside each one is part of its behaviour.
#pragma once

#include <cstdint>

#include "audio/audio_emitter.h"

namespace orrery {

inline constexpr int32_t kAudioRankMax = 256;
inline constexpr float kAudioLevelALimit = 1.0f;
inline constexpr float kAudioLevelBMin = -3.0f;
inline constexpr float kAudioLevelBMax = 3.0f;

// 0..limit with NaN passing: below 0 gives 0, else the smaller of v and limit.
inline float Audio_ClampToLimit(float v, float limit) { return 0.0f > v ? 0.0f : (limit < v ? limit : v); }
// low..high with NaN passing.
inline float Audio_ClampRange(float v, float low, float high) { return low > v ? low : (high < v ? high : v); }

void AudioEmitter_SetRankValue(AudioEmitter* emitter, int32_t value);
void AudioEmitter_SetLevelA(AudioEmitter* emitter, float value);
void AudioEmitter_SetRangeLow(AudioEmitter* emitter, float value);
void AudioEmitter_SetRangeHigh(AudioEmitter* emitter, float value);
void AudioEmitter_SetLevelB(AudioEmitter* emitter, float value);
void AudioEmitter_SetModeValue(AudioEmitter* emitter, int32_t value);
void AudioEmitter_SetFlagA(AudioEmitter* emitter, bool value);
void AudioEmitter_SetFlagB(AudioEmitter* emitter, bool value);
void AudioEmitter_SetEffectFlag(AudioEmitter* emitter, bool value);
void AudioEmitter_SetFlagC(AudioEmitter* emitter, bool value);
void AudioEmitter_SetFlagD(AudioEmitter* emitter, bool value);
void AudioEmitter_SetFlagE(AudioEmitter* emitter, bool value);
void AudioEmitter_SetFlagF(AudioEmitter* emitter, bool value);
void AudioEmitter_SetFlagG(AudioEmitter* emitter, bool value);
void AudioEmitter_SetFlagH(AudioEmitter* emitter, bool value);
void AudioEmitter_SetFlagI(AudioEmitter* emitter, bool value);
void AudioEmitter_SetIntJ(AudioEmitter* emitter, int32_t value);

}  // namespace orrery
