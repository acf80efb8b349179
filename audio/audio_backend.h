// The audio back end as the engine sees it: a flat list of calls on opaque
// handles, each returning an AudioResult (0 success). The engine keeps what
// it knows about its use of the back end in its own records (AudioContext,
// the emitters' channel objects); the back end holds the sound itself.
//
// A real deployment puts an audio library behind this; a Linux build without
// a sound device runs on MemoryAudioBackend (memory_audio_backend.h), which
// keeps everything in memory and records every call.
#pragma once

#include <cstdint>

#include "audio/audio_result.h"

namespace orrery {

struct BackendSystem;
struct BackendGroup;
struct BackendChannel;
struct BackendSound;
struct BackendEffect;
struct BackendObject;

// A driver's identifier; compared as two 64-bit words.
struct AudioDeviceId {
    uint64_t low;
    uint64_t high;
};
static_assert(sizeof(AudioDeviceId) == 16);
inline bool AudioDeviceId_Equal(const AudioDeviceId& a, const AudioDeviceId& b) {
    return a.low == b.low && a.high == b.high;
}

// The three output settings the capture mode saves and replaces.
struct AudioOutputSettings {
    int32_t rate;
    uint64_t bufferWord;
    int32_t mode;
};

// Longest driver name the back end writes, without its terminator.
inline constexpr int32_t kAudioDriverNameLength = 255;
// Position units of Channel_GetPosition / Channel_SetPosition.
inline constexpr int32_t kAudioPositionUnitSamples = 2;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // The system object and its two output groups, once per start.
    virtual AudioResult System_Open(BackendSystem** system) = 0;
    virtual AudioResult System_GetOutputGroups(BackendSystem* system, BackendGroup** primary,
                                               BackendGroup** secondary) = 0;
    virtual AudioResult System_GetStatus(BackendSystem* system) = 0;
    virtual AudioResult System_GetOutputFormat(BackendSystem* system, int32_t* rate, int32_t* speakerMode,
                                               int32_t* channels) = 0;
    virtual AudioResult System_GetBufferLayout(BackendSystem* system, int32_t* length, int32_t* count) = 0;
    virtual AudioResult System_GetMasterGroup(BackendSystem* system, BackendGroup** group) = 0;
    virtual AudioResult System_GetOutputSettings(BackendSystem* system, AudioOutputSettings* settings) = 0;
    virtual AudioResult System_SetOutputSettings(BackendSystem* system, const AudioOutputSettings& settings) = 0;
    virtual AudioResult System_SetPaused(BackendSystem* system, bool paused) = 0;
    virtual AudioResult System_GetDriverCount(BackendSystem* system, int32_t* count) = 0;
    // name holds kAudioDriverNameLength + 1 bytes.
    virtual AudioResult System_GetDriverInfo(BackendSystem* system, int32_t index, char* name,
                                             AudioDeviceId* id) = 0;
    virtual AudioResult System_CreateEffect(BackendSystem* system, BackendEffect** effect) = 0;
    virtual AudioResult System_PlaySound(BackendSystem* system, BackendSound* sound, BackendGroup* group,
                                         bool paused, BackendChannel** channel) = 0;
    virtual AudioResult System_CreateSound(BackendSystem* system, int32_t channels, uint64_t frames,
                                           float frequency, BackendSound** sound) = 0;

    virtual AudioResult Input_Start(BackendSystem* system, int32_t device, BackendSound* sound, bool loop) = 0;
    virtual AudioResult Input_End(BackendSystem* system, int32_t device) = 0;
    virtual AudioResult Input_IsActive(BackendSystem* system, int32_t device, bool* active) = 0;
    virtual AudioResult Input_GetPosition(BackendSystem* system, int32_t device, uint32_t* position) = 0;
    virtual AudioResult Input_GetCaps(BackendSystem* system, int32_t device, int32_t* a, int32_t* b,
                                      int32_t* c) = 0;

    virtual AudioResult Group_SetVolume(BackendGroup* group, float volume) = 0;
    virtual AudioResult Group_GetOutputData(BackendGroup* group, float* data, int32_t count, int32_t channel) = 0;
    virtual AudioResult Group_GetSpectrum(BackendGroup* group, float* data, int32_t count, int32_t channel,
                                          int32_t window) = 0;

    virtual AudioResult Channel_GetPosition(BackendChannel* channel, uint32_t* position, int32_t unit) = 0;
    virtual AudioResult Channel_SetPosition(BackendChannel* channel, uint32_t position, int32_t unit) = 0;
    virtual AudioResult Channel_SetPaused(BackendChannel* channel, bool paused) = 0;
    // immediate false lets the channel finish its current buffer.
    virtual AudioResult Channel_Stop(BackendChannel* channel, bool immediate) = 0;
    virtual AudioResult Channel_Schedule(BackendChannel* channel, int32_t selector, uint32_t high,
                                         uint32_t low) = 0;
    virtual AudioResult Channel_SetVolume(BackendChannel* channel, float volume) = 0;
    virtual AudioResult Channel_GetOutputData(BackendChannel* channel, float* data, int32_t count,
                                              int32_t channelIndex) = 0;
    virtual AudioResult Channel_GetSpectrum(BackendChannel* channel, float* data, int32_t count,
                                            int32_t channelIndex, int32_t window) = 0;

    virtual AudioResult Effect_SetParameter(BackendEffect* effect, int32_t index, float value) = 0;
    virtual AudioResult Effect_GetParameter(BackendEffect* effect, int32_t index, float* value) = 0;

    virtual AudioResult Object_GetFloat(BackendObject* object, float* value) = 0;

    virtual AudioResult Sound_GetDefaultFrequency(BackendSound* sound, float* frequency) = 0;
    // count samples of all channels, from the first sample of the frame offset.
    virtual AudioResult Sound_ReadSamples(BackendSound* sound, float* data, uint64_t count, int64_t offset) = 0;
    virtual AudioResult Sound_WriteSamples(BackendSound* sound, const float* data, uint64_t count,
                                           int64_t offset) = 0;
};

}  // namespace orrery
