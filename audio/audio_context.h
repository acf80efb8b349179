// AudioContext: the audio module's one global state: the back end's system
// object and its two output groups, the master volume and pause switch, the
// disabled switch, the input-device tables and the capture mode. It lives in
// its slot of the manager table from Audio_Install to Audio_Uninstall;
// every operation here runs on the script thread.
//
// Back-end-missing rule: an operation that needs the system and finds none
// answers its neutral value; when audio is disabled it first logs that.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "core/containers/labeled_array.h"

namespace orrery {

class AudioEmitter;
class SoundAsset;

// What an operation asks its entry point to raise: nothing, an argument
// error, an argument-null error (a required argument was null) or a
// null-reference error (a null handle).
enum class AudioError : uint8_t { kNone, kArgument, kNullArgument, kNullReference };

// Five words exchanged with scripts; mode 0 is never applied.
struct AudioConfiguration {
    int32_t mode;
    int32_t fieldB;
    int32_t fieldC;
    int32_t fieldD;
    int32_t fieldE;
};
static_assert(sizeof(AudioConfiguration) == 20);

struct AudioRecording {
    int32_t device;
    int32_t assetId;  // the asset the session records into
};

// Told when an asset's sample data changed or was first loaded.
class AudioAssetChangeListener {
public:
    virtual ~AudioAssetChangeListener() = default;
    virtual void OnAssetDataChanged(SoundAsset* asset) = 0;
};

struct AudioContext {
    float masterVolume = 1.0f;
    uint8_t pausedFlag = 0;
    std::map<std::string, int32_t> deviceNameMap;
    std::map<int32_t, AudioRecording> recordingMap;
    void* inputDeviceState = nullptr;
    BackendSystem* system = nullptr;
    BackendGroup* primaryGroup = nullptr;
    BackendGroup* secondaryGroup = nullptr;
    int32_t settingA = 0;
    int32_t settingB = 0;
    uint64_t clockBase = 0;
    AudioAssetChangeListener* assetChangeListener = nullptr;
    uint8_t disabled = 0;
    AudioDeviceId selectedDeviceId{0, 0};
    uint8_t captureActive = 0;
    double captureClock = 0.0;
    AudioOutputSettings configuredOutput{0, 0, 0};
    AudioOutputSettings savedOutput{0, 0, 0};

    // Engine side.
    AudioBackend* backend = nullptr;
    AudioConfiguration configuration{1, 0, 0, 0, 0};
};

// The context in its manager-table slot (null before the module's install
// and after its uninstall).
AudioContext* AudioContext_Get();
void AudioContext_SetGlobal(AudioContext* context);
// Starts the back end under the context: opens its system and output groups
// (the system stays null when it fails); null detaches it.
bool AudioContext_AttachBackend(AudioContext* context, AudioBackend* backend);
// Leaves capture mode, restoring the saved output settings.
void AudioContext_EndCapture(AudioContext* context);

// The back-end-missing rule: true when the system exists; otherwise false,
// after a kind-1 log entry when audio is disabled.
bool AudioContext_RequireSystem(const AudioContext* context);

// Output channels of a speaker mode 0..12; 0 for anything else.
int32_t SpeakerMode_ChannelCount(int32_t mode);

int32_t AudioContext_GetSettingA(const AudioContext* context);
int32_t AudioContext_GetSettingB(const AudioContext* context);
bool AudioContext_GetDisabled(const AudioContext* context);
void AudioContext_SetDisabled(AudioContext* context, bool value);
float AudioContext_GetMasterVolume(const AudioContext* context);
// Only with a system: primary group, secondary group, then the store.
void AudioContext_SetMasterVolume(AudioContext* context, float volume);
bool AudioContext_GetPaused(const AudioContext* context);
// Applies the pause only on a change.
void AudioContext_SetPaused(AudioContext* context, bool value);
AudioConfiguration AudioContext_GetConfiguration(const AudioContext* context);
// Mode 0: *error = kArgument and nothing is applied.
bool AudioContext_SetConfiguration(AudioContext* context, const AudioConfiguration& configuration,
                                   AudioError* error);
int32_t AudioContext_GetOutputRate(const AudioContext* context);
void AudioContext_GetBufferLayout(const AudioContext* context, int32_t* length, int32_t* count);
bool AudioContext_IsSystemHealthy(const AudioContext* context);
// The two texts (null allowed) the entry points hand to scripts.
const char* AudioContext_GetTextA(const AudioContext* context);
const char* AudioContext_GetTextB(const AudioContext* context);

// Devices.
int32_t AudioContext_FindDeviceIndex(AudioContext* context, const char* name);
std::vector<std::string> AudioContext_GetDeviceNames(AudioContext* context);
// The instance id of the asset the session records into (0 when none).
int32_t AudioContext_StartInput(AudioContext* context, int32_t device, bool loop, float seconds, int32_t rate);
void AudioContext_EndInput(AudioContext* context, int32_t device);
bool AudioContext_IsInputActive(const AudioContext* context, int32_t device);
int32_t AudioContext_GetInputPosition(const AudioContext* context, int32_t device);
void AudioContext_GetInputCaps(const AudioContext* context, int32_t device, int32_t* a, int32_t* b);
bool AudioContext_HasInputState(const AudioContext* context);

// Capture mode.
struct AudioCaptureFlags {
    std::atomic<uint8_t> first{0};
    std::atomic<uint8_t> second{0};
};
AudioCaptureFlags* AudioCaptureFlags_Get();
bool AudioContext_BeginCapture(AudioContext* context);
// In capture mode: the record keyed by emitter in the group its output goes
// to (added when missing, its word cleared), set to value, number, 0, flag;
// true. Outside capture mode, or without a group to hold it: a kind-1 log
// entry and false.
bool AudioContext_AttachCaptureRecord(const AudioContext* context, const AudioEmitter* emitter, void* value,
                                      int32_t number, bool flag);
int32_t AudioContext_GetCaptureFrames(const AudioContext* context);
// One entry of the capture list handed to scripts: three references of the
// managed side, kept opaque here, and two numbers.
struct AudioCaptureListRecord {
    void* referenceA;
    void* referenceB;
    int32_t valueA;
    int32_t valueB;
    void* referenceC;
};
static_assert(sizeof(AudioCaptureListRecord) == 32);
// Appends the engine's capture-list entries to *out. Nothing in the engine
// keeps managed references for the capture mode, so the list comes back
// empty; scripts get an empty array of the record type.
void AudioContext_GetCaptureList(const AudioContext* context, LabeledArray<AudioCaptureListRecord>* out);
// The context's argument-less engine operation: sends the stored pause
// switch to the back end again, for a back end that was restarted or lost
// it. Nothing without a system.
void AudioContext_Invoke(AudioContext* context);

}  // namespace orrery
