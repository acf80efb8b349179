// MemoryAudioBackend: the audio back end kept in memory, for a build with no
// sound device. It holds one system object with a master group and the two
// output groups, channels, sounds (sample storage, default frequency),
// drivers, input sessions, the output settings, format and buffer layout, a
// status, effect stages with their parameters, and the spectra and latest
// samples a channel or group hands out.
//
// Every call is appended to calls (its name, the object it acted on, its
// numeric arguments in order) and answers the code set for its name with
// SetResult (0 until then), so a test reads what reached the back end and
// makes any call fail. A failing call changes nothing.
//
//   MemoryAudioBackend backend;
//   BackendSound* sound = backend.CreateSound(2, 1024, 44100.0f);
//   backend.SetResult("Channel_GetPosition", 17);
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_backend.h"

namespace orrery {

struct MemoryAudioCall {
    std::string name;
    const void* target;
    std::vector<double> args;
};

struct BackendGroup {
    float volume = 1.0f;
    std::vector<std::vector<float>> latestSamples;  // per output channel
    std::vector<std::vector<float>> spectra;        // per output channel
};

struct BackendChannel {
    uint32_t position = 0;
    bool paused = false;
    bool stopped = false;
    float volume = 1.0f;
    std::vector<std::vector<float>> latestSamples;
    std::vector<std::vector<float>> spectra;
};

struct BackendSound {
    int32_t channels = 0;
    float defaultFrequency = 0.0f;
    std::vector<float> samples;
};

struct BackendEffect {
    std::vector<float> parameters;
};

struct BackendObject {
    float value = 0.0f;
};

struct MemoryAudioDriver {
    std::string name;  // cut to kAudioDriverNameLength when written out
    AudioDeviceId id;
};

struct MemoryInputSession {
    BackendSound* sound;
    bool loop;
    uint32_t position;
};

struct BackendSystem {
    int32_t status = 0;
    int32_t outputRate = 48000;
    int32_t speakerMode = 3;
    int32_t outputChannels = 2;
    int32_t bufferLength = 1024;
    int32_t bufferCount = 4;
    bool paused = false;
    AudioOutputSettings outputSettings{48000, 0, 0};
    int32_t inputCaps[3] = {0, 0, 0};
    int32_t effectParameterCount = 8;
    BackendGroup master;
    BackendGroup primary;
    BackendGroup secondary;
    std::vector<MemoryAudioDriver> drivers;
    std::map<int32_t, MemoryInputSession> inputSessions;
};

class MemoryAudioBackend final : public AudioBackend {
public:
    MemoryAudioBackend();
    ~MemoryAudioBackend() override;

    BackendSystem* System() { return &system_; }
    BackendChannel* CreateChannel();
    BackendSound* CreateSound(int32_t channels, uint64_t frames, float defaultFrequency);
    BackendObject* CreateObject(float value);

    void SetResult(const std::string& call, AudioResult code) { results_[call] = code; }
    void ClearCalls() { calls.clear(); }
    // The recorded calls of that name, in order.
    std::vector<MemoryAudioCall> CallsNamed(const std::string& name) const;

    std::vector<MemoryAudioCall> calls;

    AudioResult System_Open(BackendSystem** system) override;
    AudioResult System_GetOutputGroups(BackendSystem* system, BackendGroup** primary,
                                       BackendGroup** secondary) override;
    AudioResult System_GetStatus(BackendSystem* system) override;
    AudioResult System_GetOutputFormat(BackendSystem* system, int32_t* rate, int32_t* speakerMode,
                                       int32_t* channels) override;
    AudioResult System_GetBufferLayout(BackendSystem* system, int32_t* length, int32_t* count) override;
    AudioResult System_GetMasterGroup(BackendSystem* system, BackendGroup** group) override;
    AudioResult System_GetOutputSettings(BackendSystem* system, AudioOutputSettings* settings) override;
    AudioResult System_SetOutputSettings(BackendSystem* system, const AudioOutputSettings& settings) override;
    AudioResult System_SetPaused(BackendSystem* system, bool paused) override;
    AudioResult System_GetDriverCount(BackendSystem* system, int32_t* count) override;
    AudioResult System_GetDriverInfo(BackendSystem* system, int32_t index, char* name, AudioDeviceId* id) override;
    AudioResult System_CreateEffect(BackendSystem* system, BackendEffect** effect) override;
    AudioResult System_PlaySound(BackendSystem* system, BackendSound* sound, BackendGroup* group, bool paused,
                                 BackendChannel** channel) override;
    AudioResult System_CreateSound(BackendSystem* system, int32_t channels, uint64_t frames, float frequency,
                                   BackendSound** sound) override;
    AudioResult Input_Start(BackendSystem* system, int32_t device, BackendSound* sound, bool loop) override;
    AudioResult Input_End(BackendSystem* system, int32_t device) override;
    AudioResult Input_IsActive(BackendSystem* system, int32_t device, bool* active) override;
    AudioResult Input_GetPosition(BackendSystem* system, int32_t device, uint32_t* position) override;
    AudioResult Input_GetCaps(BackendSystem* system, int32_t device, int32_t* a, int32_t* b, int32_t* c) override;
    AudioResult Group_SetVolume(BackendGroup* group, float volume) override;
    AudioResult Group_GetOutputData(BackendGroup* group, float* data, int32_t count, int32_t channel) override;
    AudioResult Group_GetSpectrum(BackendGroup* group, float* data, int32_t count, int32_t channel,
                                  int32_t window) override;
    AudioResult Channel_GetPosition(BackendChannel* channel, uint32_t* position, int32_t unit) override;
    AudioResult Channel_SetPosition(BackendChannel* channel, uint32_t position, int32_t unit) override;
    AudioResult Channel_SetPaused(BackendChannel* channel, bool paused) override;
    AudioResult Channel_Stop(BackendChannel* channel, bool immediate) override;
    AudioResult Channel_Schedule(BackendChannel* channel, int32_t selector, uint32_t high, uint32_t low) override;
    AudioResult Channel_SetVolume(BackendChannel* channel, float volume) override;
    AudioResult Channel_GetOutputData(BackendChannel* channel, float* data, int32_t count,
                                      int32_t channelIndex) override;
    AudioResult Channel_GetSpectrum(BackendChannel* channel, float* data, int32_t count, int32_t channelIndex,
                                    int32_t window) override;
    AudioResult Effect_SetParameter(BackendEffect* effect, int32_t index, float value) override;
    AudioResult Effect_GetParameter(BackendEffect* effect, int32_t index, float* value) override;
    AudioResult Object_GetFloat(BackendObject* object, float* value) override;
    AudioResult Sound_GetDefaultFrequency(BackendSound* sound, float* frequency) override;
    AudioResult Sound_ReadSamples(BackendSound* sound, float* data, uint64_t count, int64_t offset) override;
    AudioResult Sound_WriteSamples(BackendSound* sound, const float* data, uint64_t count, int64_t offset) override;

private:
    AudioResult Record(const char* name, const void* target, std::vector<double> args);

    BackendSystem system_;
    std::vector<std::unique_ptr<BackendChannel>> channels_;
    std::vector<std::unique_ptr<BackendSound>> sounds_;
    std::vector<std::unique_ptr<BackendEffect>> effects_;
    std::vector<std::unique_ptr<BackendObject>> objects_;
    std::map<std::string, AudioResult> results_;
};

}  // namespace orrery
