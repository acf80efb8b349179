/*
 * Keeps the audio module's global context and carries out the operations on it, going either
 * straight to the back end or through AudioManager. Most back-end operations first test that both
 * the system and the back end are present and otherwise give a neutral answer. Out-parameters and
 * stored state are then left as they were, unless a function says otherwise. Capture mode has an
 * order: AudioContext_BeginCapture saves the output settings and switches them, records and frame
 * counts are served while captureActive is set, and AudioContext_EndCapture leaves the mode.
 */
#include "audio/audio_context.h"

#include <cmath>
#include <new>

#include "audio/audio_emitter.h"
#include "audio/audio_groups.h"
#include "audio/audio_manager.h"
#include "audio/audio_numeric.h"
#include "objects/identity/instance_id_map.h"
#include "objects/manager_table.h"
#include "services/logging/log_report.h"
#include "services/memory/lazy_global.h"

namespace orrery {
namespace {

// Indexed directly by speaker mode, so its order and its 13 entries must agree with the bound in
// SpeakerMode_ChannelCount. Mode 6 gives 8 and mode 12 gives 14.
constexpr int32_t kSpeakerModeChannels[13] = {0, 1, 2, 4, 5, 6, 8, 2, 2, 2, 8, 12, 14};
constexpr const char kTextA[] = "in-memory";
constexpr const char kTextB[] = "in-memory output";

// Stays null until AudioCaptureFlags_Get first fills it.
void* g_captureFlags = nullptr;

}  // namespace

AudioContext* AudioContext_Get() { return static_cast<AudioContext*>(g_managerTable[kManagerSlotAudioContext]); }
void AudioContext_SetGlobal(AudioContext* context) { g_managerTable[kManagerSlotAudioContext] = context; }

// The old handles are cleared first and the new ones stored only after both back-end calls
// succeed. A failure therefore leaves backend set with system null, which is the state the other
// operations test for, and never a system without its groups.
bool AudioContext_AttachBackend(AudioContext* context, AudioBackend* backend) {
    context->backend = backend;
    context->system = nullptr;
    context->primaryGroup = nullptr;
    context->secondaryGroup = nullptr;
    if (backend == nullptr) return true;
    BackendSystem* system = nullptr;
    if (AUDIO_CHECK(backend->System_Open(&system)) != kAudioOk) return false;
    BackendGroup* primary = nullptr;
    BackendGroup* secondary = nullptr;
    if (AUDIO_CHECK(backend->System_GetOutputGroups(system, &primary, &secondary)) != kAudioOk) return false;
    context->system = system;
    context->primaryGroup = primary;
    context->secondaryGroup = secondary;
    return true;
}

void AudioContext_EndCapture(AudioContext* context) { AudioManager_EndCapture(context); }

// Only a context marked disabled logs here; a null context, or one that merely has no system,
// answers false silently.
bool AudioContext_RequireSystem(const AudioContext* context) {
    if (context != nullptr && context->system != nullptr && context->backend != nullptr) return true;
    if (context != nullptr && context->disabled != 0)
        LogReport_Simple("Audio is disabled: the audio system is not running", __FILE__, __LINE__);
    return false;
}

int32_t SpeakerMode_ChannelCount(int32_t mode) {
    // The unsigned cast lets one comparison refuse both ends: -1 becomes 4294967295, which is not
    // below 13, and gives 0.
    const uint32_t index = static_cast<uint32_t>(mode);
    return index < 13 ? kSpeakerModeChannels[index] : 0;
}

int32_t AudioContext_GetSettingA(const AudioContext* context) { return context->settingA; }
int32_t AudioContext_GetSettingB(const AudioContext* context) { return context->settingB; }
bool AudioContext_GetDisabled(const AudioContext* context) { return context->disabled != 0; }
void AudioContext_SetDisabled(AudioContext* context, bool value) { context->disabled = value ? 1 : 0; }
float AudioContext_GetMasterVolume(const AudioContext* context) { return context->masterVolume; }

// Without a system the volume is not stored either, so AudioContext_GetMasterVolume goes on
// answering the previous value.
void AudioContext_SetMasterVolume(AudioContext* context, float volume) {
    if (context->system == nullptr || context->backend == nullptr) return;
    context->backend->Group_SetVolume(context->primaryGroup, volume);
    context->backend->Group_SetVolume(context->secondaryGroup, volume);
    context->masterVolume = volume;
}

bool AudioContext_GetPaused(const AudioContext* context) { return context->pausedFlag != 0; }

void AudioContext_SetPaused(AudioContext* context, bool value) {
    const uint8_t flag = value ? 1 : 0;
    if (flag == context->pausedFlag) return;
    // Must be stored before the call below, which receives only the context and so has to take the
    // new state from it.
    context->pausedFlag = flag;
    AudioManager_ApplyPause(context);
}

AudioConfiguration AudioContext_GetConfiguration(const AudioContext* context) {
    return AudioManager_GetConfiguration(context);
}

bool AudioContext_SetConfiguration(AudioContext* context, const AudioConfiguration& configuration,
                                   AudioError* error) {
    // *error is written only for mode 0. When AudioManager refuses the configuration the result is
    // also false but *error keeps the caller's value, so the caller must initialise it.
    if (configuration.mode == 0) {
        *error = AudioError::kArgument;
        return false;
    }
    return AudioManager_ApplyConfiguration(context, configuration);
}

int32_t AudioContext_GetOutputRate(const AudioContext* context) {
    if (!AudioContext_RequireSystem(context)) return 0;
    int32_t rate = 0;
    context->backend->System_GetOutputFormat(context->system, &rate, nullptr, nullptr);
    return rate;
}

// Without a system neither *length nor *count is written; callers must set both beforehand.
void AudioContext_GetBufferLayout(const AudioContext* context, int32_t* length, int32_t* count) {
    if (!AudioContext_RequireSystem(context)) return;
    AUDIO_CHECK(context->backend->System_GetBufferLayout(context->system, length, count));
}

bool AudioContext_IsSystemHealthy(const AudioContext* context) {
    if (context->backend == nullptr) return false;
    return context->backend->System_GetStatus(context->system) == kAudioOk;
}

// Both texts are constants with static lifetime, so callers must not free them; they are given
// only while a system is open.
const char* AudioContext_GetTextA(const AudioContext* context) { return context->system ? kTextA : nullptr; }
const char* AudioContext_GetTextB(const AudioContext* context) { return context->system ? kTextB : nullptr; }

// Answers the driver index for a device name, or -1 when the name is unknown. A null or empty name
// asks for the device in selectedDeviceId, which is searched among the drivers by id and not
// through the name map.
int32_t AudioContext_FindDeviceIndex(AudioContext* context, const char* name) {
    const std::string key = name != nullptr ? name : "";
    if (context->deviceNameMap.empty()) AudioManager_FillDeviceNames(context);
    if (key.empty()) {
        if (!AudioContext_RequireSystem(context)) return -1;
        int32_t count = 0;
        if (AUDIO_CHECK(context->backend->System_GetDriverCount(context->system, &count)) != kAudioOk) return -1;
        char driverName[kAudioDriverNameLength + 1];
        for (int32_t index = 0; index < count; ++index) {
            AudioDeviceId id{0, 0};
            if (context->backend->System_GetDriverInfo(context->system, index, driverName, &id) != kAudioOk)
                continue;
            // A driver that fails to report its info was skipped above, so its id, still 0 and 0,
            // is never compared with the selected one.
            if (AudioDeviceId_Equal(id, context->selectedDeviceId)) return index;
        }
        // No driver carries the selected id, so the first index stands in for it.
        return 0;
    }
    if (context->deviceNameMap.empty()) return -1;
    auto it = context->deviceNameMap.find(key);
    return it == context->deviceNameMap.end() ? -1 : it->second;
}

std::vector<std::string> AudioContext_GetDeviceNames(AudioContext* context) {
    return AudioManager_FillDeviceNames(context);
}

int32_t AudioContext_StartInput(AudioContext* context, int32_t device, bool loop, float seconds, int32_t rate) {
    // The length is cut to whole seconds before it is passed on: 2.9 becomes 2 and 0.5 becomes 0.
    return AudioManager_StartInput(context, device, loop, Audio_TruncateToInt32(seconds), rate);
}

void AudioContext_EndInput(AudioContext* context, int32_t device) {
    if (context->system != nullptr && context->backend != nullptr)
        AUDIO_CHECK(context->backend->Input_End(context->system, device));
    // The entry is removed even when no system is left to end the input, so the map keeps no
    // session for this device. An unknown device changes nothing.
    auto it = context->recordingMap.find(device);
    if (it != context->recordingMap.end()) context->recordingMap.erase(it);
}

bool AudioContext_IsInputActive(const AudioContext* context, int32_t device) {
    if (context->system == nullptr || context->backend == nullptr) return false;
    // Preset to false, so a call that fails without writing its result reads as not active.
    bool active = false;
    context->backend->Input_IsActive(context->system, device, &active);
    return active;
}

int32_t AudioContext_GetInputPosition(const AudioContext* context, int32_t device) {
    if (context->system == nullptr || context->backend == nullptr) return 0;
    uint32_t position = 0;
    context->backend->Input_GetPosition(context->system, device, &position);
    return static_cast<int32_t>(position);
}

void AudioContext_GetInputCaps(const AudioContext* context, int32_t device, int32_t* a, int32_t* b) {
    if (context->system == nullptr || context->backend == nullptr) return;
    // The back end reports a third number that callers are not given.
    int32_t discarded = 0;
    AUDIO_CHECK(context->backend->Input_GetCaps(context->system, device, a, b, &discarded));
}

bool AudioContext_HasInputState(const AudioContext* context) { return context->inputDeviceState != nullptr; }

AudioCaptureFlags* AudioCaptureFlags_Get() {
    // LazyGlobal_Create supplies the storage and the callback constructs the flags in place, which
    // the atomics need before their first use.
    return static_cast<AudioCaptureFlags*>(LazyGlobal_Create(
        &g_captureFlags, sizeof(AudioCaptureFlags), [](void* p) { new (p) AudioCaptureFlags(); }));
}

bool AudioContext_BeginCapture(AudioContext* context) {
    // A second begin must stop here: it would save the capture settings over savedOutput, and the
    // original output settings could no longer be restored.
    if (context->captureActive != 0) {
        LogReport_Simple("Capture mode is already active", __FILE__, __LINE__);
        return false;
    }
    context->captureClock = 0.0;
    context->captureActive = 1;
    // The mode is already on at this point, so it also begins without a system; only the output
    // settings are then left alone.
    if (context->system != nullptr && context->backend != nullptr) {
        // The current settings must be read before the next call replaces them, since ending the
        // capture restores this copy.
        AUDIO_CHECK(context->backend->System_GetOutputSettings(context->system, &context->savedOutput));
        AUDIO_CHECK(context->backend->System_SetOutputSettings(context->system, context->configuredOutput));
    }
    AudioCaptureFlags* flags = AudioCaptureFlags_Get();
    flags->second.store(0, std::memory_order_seq_cst);
    flags->first.store(0, std::memory_order_seq_cst);
    return true;
}

bool AudioContext_AttachCaptureRecord(const AudioContext* context, const AudioEmitter* emitter, void* value,
                                      int32_t number, bool flag) {
    if (context->captureActive == 0) {
        LogReport_Simple("Capture mode is not active", __FILE__, __LINE__, emitter->instanceId);
        return false;
    }
    int32_t id = emitter->outputTargetId;
    // Id 0 means the emitter has no output target and is not looked up. The lookup takes a
    // pointer, so it gets the local copy and not the const emitter's field.
    EngineObject* target = id != 0 ? ResolveInstanceId(&id) : nullptr;
    // The id may name an object of another class; this test is what makes the cast to AudioGroup
    // below valid.
    if (target == nullptr || !ClassRecord_Contains(AudioGroup_Class(), Object_ClassIndex(target))) {
        LogReport_Simple("The capture record has no output group to go to", __FILE__, __LINE__,
                         emitter->instanceId);
        return false;
    }
    LabeledArray<AudioCaptureRecord>& records = static_cast<AudioGroup*>(target)->captureRecords;
    AudioCaptureRecord* record = nullptr;
    // The emitter's address is the key, so attaching again for the same emitter overwrites its
    // record and adds no second one.
    for (AudioCaptureRecord& candidate : records)
        if (candidate.key == emitter) record = &candidate;
    if (record == nullptr) {
        AudioCaptureRecord fresh{};
        // The word is cleared only in a new record; an update leaves it as it was.
        fresh.word = 0;
        // Points into the array, where a later push may move the elements, so it is used only
        // within this call.
        record = &LabeledArray_PushBack(records, fresh);
    }
    record->key = emitter;
    record->value = value;
    record->valueInt = number;
    record->reserved = 0;
    record->flag = flag ? 1 : 0;
    return true;
}

int32_t AudioContext_GetCaptureFrames(const AudioContext* context) {
    if (context->captureActive == 0) {
        LogReport_Simple("Capture mode is not active", __FILE__, __LINE__);
        return 0;
    }
    // Stays 0 without a system, which ends in the zero answer below.
    int32_t length = 0;
    if (context->system != nullptr && context->backend != nullptr)
        AUDIO_CHECK(context->backend->System_GetBufferLayout(context->system, &length, nullptr));
    // A back end that reports no buffer length has no whole buffer to count.
    if (length <= 0) return 0;
    const double samples = AudioManager_ConvertClock(context, context->captureClock);
    // Rounds down to whole buffers: with a length of 1024 and 2500 samples, 2500 / 1024 is about
    // 2.44, the floor is 2 and the answer is 2048. The division is done in double, as samples is
    // one.
    return Audio_TruncateToInt32(std::floor(samples / length) * length);
}

void AudioContext_GetCaptureList(const AudioContext* /*context*/, LabeledArray<AudioCaptureListRecord>* /*out*/) {}

// Unlike AudioContext_SetPaused this makes no comparison with the stored flag, so an unchanged
// state is applied again.
void AudioContext_Invoke(AudioContext* context) { AudioManager_ApplyPause(context); }

}  // namespace orrery
