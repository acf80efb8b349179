// The engine side of the audio module: what the script-facing operations
// hand their work to. It applies the configuration and the pause switch,
// starts and stops emitters on back-end channels, keeps their player and
// effect stage, moves and schedules their channels, fills the device-name
// table, runs input sessions and the capture mode's clock. Everything here
// runs on the script thread, over the back end the context holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_context.h"

namespace orrery {

class AudioEmitter;
struct AudioChannelObject;

// Context.
void AudioManager_ApplyPause(AudioContext* context);
AudioConfiguration AudioManager_GetConfiguration(const AudioContext* context);
// Stores the configuration; true when it was applied.
bool AudioManager_ApplyConfiguration(AudioContext* context, const AudioConfiguration& configuration);
// Fills deviceNameMap from the back end's drivers (names cut at 255
// characters) and answers the names in driver order; nothing without a system.
std::vector<std::string> AudioManager_FillDeviceNames(AudioContext* context);
// Starts an input session on device recording into a new sound asset of
// seconds × rate frames; answers the asset's instance id, 0 on failure.
int32_t AudioManager_StartInput(AudioContext* context, int32_t device, bool loop, int32_t seconds, int32_t rate);
// Capture clock (seconds) as output samples.
double AudioManager_ConvertClock(const AudioContext* context, double seconds);
// Leaves capture mode: the saved output settings go back to the back end.
void AudioManager_EndCapture(AudioContext* context);

// Emitters.
// Starts the emitter's asset on a new back-end channel (creating the channel
// object); false without a system or a playable asset.
bool AudioManager_Play(AudioEmitter* emitter);
// Stops the channel and drops it; flag true keeps the player's segments.
void AudioManager_Stop(AudioEmitter* emitter, bool flag);
// Pushes the stored settings to the playing channel.
void AudioManager_Apply(AudioEmitter* emitter);
// Brings the channel's paused byte in line with pausedByScript.
void AudioManager_UpdatePlaybackState(AudioEmitter* emitter);
bool AudioManager_IsPlaying(const AudioEmitter* emitter);
void AudioManager_CreatePlayer(AudioEmitter* emitter);
void AudioManager_ReleasePlayer(AudioEmitter* emitter);
void AudioManager_RunPlayer(AudioEmitter* emitter);
// The two flags whose store belongs to the engine: stored, then applied.
void AudioManager_SetFlagA(AudioEmitter* emitter, bool value);
void AudioManager_SetEffectFlag(AudioEmitter* emitter, bool value);
void AudioManager_CreateEffectStageWhilePlaying(AudioEmitter* emitter);
void AudioManager_CreateEffectStageWhileStopped(AudioEmitter* emitter);
void AudioManager_UpdateEffectStage(AudioEmitter* emitter);
void AudioManager_SetPosition(AudioChannelObject* channel, uint32_t samples);
// The channel's gain (the back-end channel's volume).
void AudioManager_ApplyChannelGain(AudioChannelObject* channel);
void AudioManager_Schedule(AudioChannelObject* channel, int32_t selector, uint32_t high, uint32_t low);
// Frees what the emitter holds engine-side (channel, player, cached values).
void AudioManager_ReleaseEmitter(AudioEmitter* emitter);

}  // namespace orrery
