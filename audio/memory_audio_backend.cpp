/*
 * Answers the audio calls from plain in-memory state. Each override first passes its name, target
 * and numeric arguments to Record, and returns at once if that gives a non-zero code. Only then
 * does it check handles and arguments, and last it reads or changes the state of the system,
 * group, channel, sound or effect it was given. A call refused for a bad argument is therefore
 * still found in the call list. Sample reads share FillFrom for channel and group output, and
 * SampleStart for the contents of a sound.
 */
#include "audio/memory_audio_backend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orrery {
namespace {

// Answers a null target, and also a null out pointer where the call can't do without it.
// System_Open has no target and answers a null out pointer with kInvalidParameter instead.
constexpr AudioResult kInvalidHandle = 36;
// Answers values out of range, null sample data and a position query for a device with no session.
constexpr AudioResult kInvalidParameter = 37;

// Arguments are recorded as doubles, so a pointer is kept as its numeric address. A test that
// compares one must convert its own pointer the same way. Doubles hold whole numbers exactly up to
// 2^53.
double Pointer(const void* p) { return static_cast<double>(reinterpret_cast<uintptr_t>(p)); }

// Copies the stored channel's values, zero past what it holds.
AudioResult FillFrom(const std::vector<std::vector<float>>& perChannel, float* data, int32_t count,
                     int32_t channel) {
    // Refused before anything is written. A null buffer is refused even when count is 0.
    if (data == nullptr || count < 0 || channel < 0) return kInvalidParameter;
    // Zeroing first covers both short and absent data. With 3 stored values and a count of 5, the
    // caller gets those 3 and then two zeros; a channel index past the stored ones gives zeros
    // throughout and still kAudioOk.
    std::fill(data, data + count, 0.0f);
    if (static_cast<size_t>(channel) < perChannel.size()) {
        const std::vector<float>& values = perChannel[static_cast<size_t>(channel)];
        std::copy_n(values.begin(), std::min<size_t>(values.size(), static_cast<size_t>(count)), data);
    }
    return kAudioOk;
}

// First sample of the frame offset when count samples from there lie inside
// the sound; SIZE_MAX otherwise.
size_t SampleStart(const BackendSound* sound, uint64_t count, int64_t offset) {
    // The channel test also keeps the division below from dividing by zero.
    if (sound == nullptr || offset < 0 || sound->channels <= 0) return SIZE_MAX;
    const uint64_t frames = sound->samples.size() / static_cast<uint64_t>(sound->channels);
    // Bounding the offset by whole frames keeps start within the samples, so the subtraction below
    // can't wrap. With 2 channels and 8 samples there are 4 frames: offset 3 gives start 6 and
    // leaves room for 2 samples, so a count of 3 is refused. Offset 4 passes this test, but then
    // only a count of 0 fits.
    if (static_cast<uint64_t>(offset) > frames) return SIZE_MAX;
    const uint64_t start = static_cast<uint64_t>(offset) * static_cast<uint64_t>(sound->channels);
    return count <= sound->samples.size() - start ? start : SIZE_MAX;
}

}  // namespace

MemoryAudioBackend::MemoryAudioBackend() = default;
MemoryAudioBackend::~MemoryAudioBackend() = default;

// The vector may move its unique_ptrs as it grows, but the channel itself stays where it was
// allocated. The raw pointer stays valid until the back end is destroyed, since nothing removes
// entries; sounds, effects and objects are kept the same way.
BackendChannel* MemoryAudioBackend::CreateChannel() {
    channels_.push_back(std::make_unique<BackendChannel>());
    return channels_.back().get();
}

BackendSound* MemoryAudioBackend::CreateSound(int32_t channels, uint64_t frames, float defaultFrequency) {
    auto sound = std::make_unique<BackendSound>();
    sound->channels = channels;
    sound->defaultFrequency = defaultFrequency;
    // Storage covers all channels: 2 channels of 1024 frames take 2048 samples. A negative channel
    // count gives an empty sound instead of a huge size, and SampleStart later refuses every range
    // in it.
    sound->samples.assign(frames * static_cast<uint64_t>(std::max(channels, 0)), 0.0f);
    sounds_.push_back(std::move(sound));
    return sounds_.back().get();
}

// Like CreateChannel and CreateSound, this doesn't go through Record, so calling it directly in a
// test's preparation leaves no entry in calls.
BackendObject* MemoryAudioBackend::CreateObject(float value) {
    objects_.push_back(std::make_unique<BackendObject>());
    objects_.back()->value = value;
    return objects_.back().get();
}

// Returns copies, so the result can still be read after ClearCalls.
std::vector<MemoryAudioCall> MemoryAudioBackend::CallsNamed(const std::string& name) const {
    std::vector<MemoryAudioCall> named;
    for (const MemoryAudioCall& call : calls)
        if (call.name == name) named.push_back(call);
    return named;
}

// The call is stored before its code is looked up, so a call made to fail still shows in calls.
// The name must match the string given to SetResult exactly, and a set code stays in force for
// every later call until it is replaced.
AudioResult MemoryAudioBackend::Record(const char* name, const void* target, std::vector<double> args) {
    calls.push_back(MemoryAudioCall{name, target, std::move(args)});
    auto it = results_.find(name);
    return it == results_.end() ? kAudioOk : it->second;
}

// Hands out the address of the member system_, so opening twice gives the same system, with its
// state kept, and it is the one System() returns.
AudioResult MemoryAudioBackend::System_Open(BackendSystem** system) {
    // The code is an integer, so any non-zero value, negative ones included, takes this return and
    // leaves the out pointer untouched.
    if (AudioResult r = Record("System_Open", nullptr, {})) return r;
    if (system == nullptr) return kInvalidParameter;
    *system = &system_;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_GetOutputGroups(BackendSystem* system, BackendGroup** primary,
                                                       BackendGroup** secondary) {
    if (AudioResult r = Record("System_GetOutputGroups", system, {})) return r;
    // Everything is checked before the first write, so the caller gets both groups or neither.
    if (system == nullptr || primary == nullptr || secondary == nullptr) return kInvalidHandle;
    *primary = &system->primary;
    *secondary = &system->secondary;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_GetStatus(BackendSystem* system) {
    if (AudioResult r = Record("System_GetStatus", system, {})) return r;
    // There are two ways to make this call fail: a code set for its name, which wins, or a
    // non-zero status in the system, which is handed back as the result itself.
    return system == nullptr ? kInvalidHandle : system->status;
}

AudioResult MemoryAudioBackend::System_GetOutputFormat(BackendSystem* system, int32_t* rate, int32_t* speakerMode,
                                                       int32_t* channels) {
    if (AudioResult r = Record("System_GetOutputFormat", system, {})) return r;
    if (system == nullptr) return kInvalidHandle;
    // Each out pointer is optional, and a null one is skipped. System_GetBufferLayout and
    // Input_GetCaps work the same way.
    if (rate) *rate = system->outputRate;
    if (speakerMode) *speakerMode = system->speakerMode;
    if (channels) *channels = system->outputChannels;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_GetBufferLayout(BackendSystem* system, int32_t* length, int32_t* count) {
    if (AudioResult r = Record("System_GetBufferLayout", system, {})) return r;
    if (system == nullptr) return kInvalidHandle;
    if (length) *length = system->bufferLength;
    if (count) *count = system->bufferCount;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_GetMasterGroup(BackendSystem* system, BackendGroup** group) {
    if (AudioResult r = Record("System_GetMasterGroup", system, {})) return r;
    if (system == nullptr || group == nullptr) return kInvalidHandle;
    *group = &system->master;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_GetOutputSettings(BackendSystem* system, AudioOutputSettings* settings) {
    if (AudioResult r = Record("System_GetOutputSettings", system, {})) return r;
    if (system == nullptr || settings == nullptr) return kInvalidHandle;
    *settings = system->outputSettings;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_SetOutputSettings(BackendSystem* system,
                                                         const AudioOutputSettings& settings) {
    if (AudioResult r = Record("System_SetOutputSettings", system,
                               {double(settings.rate), double(settings.bufferWord), double(settings.mode)}))
        return r;
    if (system == nullptr) return kInvalidHandle;
    // Only the settings are replaced. System_GetOutputFormat goes on reporting outputRate, so a
    // new rate set here doesn't show there.
    system->outputSettings = settings;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_SetPaused(BackendSystem* system, bool paused) {
    if (AudioResult r = Record("System_SetPaused", system, {double(paused)})) return r;
    if (system == nullptr) return kInvalidHandle;
    system->paused = paused;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_GetDriverCount(BackendSystem* system, int32_t* count) {
    if (AudioResult r = Record("System_GetDriverCount", system, {})) return r;
    if (system == nullptr || count == nullptr) return kInvalidHandle;
    *count = static_cast<int32_t>(system->drivers.size());
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_GetDriverInfo(BackendSystem* system, int32_t index, char* name,
                                                     AudioDeviceId* id) {
    if (AudioResult r = Record("System_GetDriverInfo", system, {double(index)})) return r;
    if (system == nullptr) return kInvalidHandle;
    // With two drivers, indices 0 and 1 are valid and 2 is refused, before name or id is written.
    if (index < 0 || static_cast<size_t>(index) >= system->drivers.size()) return kInvalidParameter;
    const MemoryAudioDriver& driver = system->drivers[static_cast<size_t>(index)];
    if (name != nullptr) {
        // The caller's buffer needs room for kAudioDriverNameLength bytes plus the terminator. A
        // longer name is cut by bytes, so the cut can fall inside a multi-byte character.
        const size_t length = std::min<size_t>(driver.name.size(), kAudioDriverNameLength);
        std::memcpy(name, driver.name.data(), length);
        name[length] = '\0';
    }
    if (id != nullptr) *id = driver.id;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_CreateEffect(BackendSystem* system, BackendEffect** effect) {
    if (AudioResult r = Record("System_CreateEffect", system, {})) return r;
    if (system == nullptr || effect == nullptr) return kInvalidHandle;
    effects_.push_back(std::make_unique<BackendEffect>());
    // The count is read when the effect is made, so a later change to effectParameterCount affects
    // only effects created afterwards. With 8, indices 0 to 7 are valid; a negative count gives an
    // effect with no parameters.
    effects_.back()->parameters.assign(static_cast<size_t>(std::max(system->effectParameterCount, 0)), 0.0f);
    *effect = effects_.back().get();
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_PlaySound(BackendSystem* system, BackendSound* sound, BackendGroup* group,
                                                 bool paused, BackendChannel** channel) {
    if (AudioResult r = Record("System_PlaySound", system, {Pointer(sound), Pointer(group), double(paused)}))
        return r;
    // The sound and group are recorded but not kept in the channel, and null is accepted for
    // either. Without a place to store the channel, none is made.
    if (system == nullptr || channel == nullptr) return kInvalidHandle;
    *channel = CreateChannel();
    (*channel)->paused = paused;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::System_CreateSound(BackendSystem* system, int32_t channels, uint64_t frames,
                                                   float frequency, BackendSound** sound) {
    if (AudioResult r = Record("System_CreateSound", system, {double(channels), double(frames), frequency}))
        return r;
    if (system == nullptr || sound == nullptr) return kInvalidHandle;
    // Checked before CreateSound, so a refused call allocates nothing. Exactly 2^32 frames still
    // pass, and the bound keeps frames times channels below 2^63, so the product can't overflow.
    // CreateSound called directly has no such limit.
    if (channels <= 0 || frames > (uint64_t{1} << 32)) return kInvalidParameter;
    *sound = CreateSound(channels, frames, frequency);
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Input_Start(BackendSystem* system, int32_t device, BackendSound* sound, bool loop) {
    if (AudioResult r = Record("Input_Start", system, {double(device), Pointer(sound), double(loop)})) return r;
    if (system == nullptr) return kInvalidHandle;
    // Starting a device that already has a session replaces it and puts the position back to 0.
    // The sound is held as a plain pointer and not owned by the session. The device number isn't
    // checked against the driver list.
    system->inputSessions[device] = MemoryInputSession{sound, loop, 0};
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Input_End(BackendSystem* system, int32_t device) {
    if (AudioResult r = Record("Input_End", system, {double(device)})) return r;
    if (system == nullptr) return kInvalidHandle;
    // Erasing a device with no session does nothing, so ending twice still answers kAudioOk.
    system->inputSessions.erase(device);
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Input_IsActive(BackendSystem* system, int32_t device, bool* active) {
    if (AudioResult r = Record("Input_IsActive", system, {double(device)})) return r;
    if (system == nullptr || active == nullptr) return kInvalidHandle;
    *active = system->inputSessions.count(device) != 0;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Input_GetPosition(BackendSystem* system, int32_t device, uint32_t* position) {
    if (AudioResult r = Record("Input_GetPosition", system, {double(device)})) return r;
    if (system == nullptr || position == nullptr) return kInvalidHandle;
    auto it = system->inputSessions.find(device);
    // A device with no session is an error here and position is left as it was, whereas
    // Input_IsActive answers kAudioOk and false for it. Nothing in these methods advances the
    // position; a test sets it through the system's inputSessions.
    if (it == system->inputSessions.end()) return kInvalidParameter;
    *position = it->second.position;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Input_GetCaps(BackendSystem* system, int32_t device, int32_t* a, int32_t* b,
                                              int32_t* c) {
    if (AudioResult r = Record("Input_GetCaps", system, {double(device)})) return r;
    if (system == nullptr) return kInvalidHandle;
    if (a) *a = system->inputCaps[0];
    if (b) *b = system->inputCaps[1];
    if (c) *c = system->inputCaps[2];
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Group_SetVolume(BackendGroup* group, float volume) {
    if (AudioResult r = Record("Group_SetVolume", group, {volume})) return r;
    if (group == nullptr) return kInvalidHandle;
    // Stored as given, with no clamping, as in Channel_SetVolume.
    group->volume = volume;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Group_GetOutputData(BackendGroup* group, float* data, int32_t count,
                                                    int32_t channel) {
    if (AudioResult r = Record("Group_GetOutputData", group, {Pointer(data), double(count), double(channel)}))
        return r;
    if (group == nullptr) return kInvalidHandle;
    // Only the group is checked here; FillFrom checks the buffer, count and channel index.
    return FillFrom(group->latestSamples, data, count, channel);
}

AudioResult MemoryAudioBackend::Group_GetSpectrum(BackendGroup* group, float* data, int32_t count, int32_t channel,
                                                  int32_t window) {
    if (AudioResult r = Record("Group_GetSpectrum", group,
                               {Pointer(data), double(count), double(channel), double(window)}))
        return r;
    if (group == nullptr) return kInvalidHandle;
    // The window is recorded but doesn't shape the values: the same stored spectrum comes back
    // whichever window is asked for.
    return FillFrom(group->spectra, data, count, channel);
}

AudioResult MemoryAudioBackend::Channel_GetPosition(BackendChannel* channel, uint32_t* position, int32_t unit) {
    if (AudioResult r = Record("Channel_GetPosition", channel, {double(unit)})) return r;
    if (channel == nullptr || position == nullptr) return kInvalidHandle;
    *position = channel->position;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Channel_SetPosition(BackendChannel* channel, uint32_t position, int32_t unit) {
    if (AudioResult r = Record("Channel_SetPosition", channel, {double(position), double(unit)})) return r;
    if (channel == nullptr) return kInvalidHandle;
    // The position is one plain number and the unit is only recorded. Setting 500 in one unit and
    // reading in another gives 500 again, with no conversion.
    channel->position = position;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Channel_SetPaused(BackendChannel* channel, bool paused) {
    if (AudioResult r = Record("Channel_SetPaused", channel, {double(paused)})) return r;
    if (channel == nullptr) return kInvalidHandle;
    channel->paused = paused;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Channel_Stop(BackendChannel* channel, bool immediate) {
    if (AudioResult r = Record("Channel_Stop", channel, {double(immediate)})) return r;
    if (channel == nullptr) return kInvalidHandle;
    // Stopping only sets a flag. The channel stays owned by the back end, its pointer remains
    // valid, and its position and paused state are unchanged.
    channel->stopped = true;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Channel_Schedule(BackendChannel* channel, int32_t selector, uint32_t high,
                                                 uint32_t low) {
    if (AudioResult r = Record("Channel_Schedule", channel, {double(selector), double(high), double(low)}))
        return r;
    // No schedule is kept in the channel, so selector, high and low can be read back only from
    // calls.
    return channel == nullptr ? kInvalidHandle : kAudioOk;
}

AudioResult MemoryAudioBackend::Channel_SetVolume(BackendChannel* channel, float volume) {
    if (AudioResult r = Record("Channel_SetVolume", channel, {volume})) return r;
    if (channel == nullptr) return kInvalidHandle;
    channel->volume = volume;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Channel_GetOutputData(BackendChannel* channel, float* data, int32_t count,
                                                      int32_t channelIndex) {
    if (AudioResult r = Record("Channel_GetOutputData", channel,
                               {Pointer(data), double(count), double(channelIndex)}))
        return r;
    if (channel == nullptr) return kInvalidHandle;
    return FillFrom(channel->latestSamples, data, count, channelIndex);
}

AudioResult MemoryAudioBackend::Channel_GetSpectrum(BackendChannel* channel, float* data, int32_t count,
                                                    int32_t channelIndex, int32_t window) {
    if (AudioResult r = Record("Channel_GetSpectrum", channel,
                               {Pointer(data), double(count), double(channelIndex), double(window)}))
        return r;
    if (channel == nullptr) return kInvalidHandle;
    return FillFrom(channel->spectra, data, count, channelIndex);
}

AudioResult MemoryAudioBackend::Effect_SetParameter(BackendEffect* effect, int32_t index, float value) {
    if (AudioResult r = Record("Effect_SetParameter", effect, {double(index), value})) return r;
    if (effect == nullptr) return kInvalidHandle;
    // The refused index and value are already in calls, but no parameter changes.
    if (index < 0 || static_cast<size_t>(index) >= effect->parameters.size()) return kInvalidParameter;
    effect->parameters[static_cast<size_t>(index)] = value;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Effect_GetParameter(BackendEffect* effect, int32_t index, float* value) {
    if (AudioResult r = Record("Effect_GetParameter", effect, {double(index)})) return r;
    if (effect == nullptr || value == nullptr) return kInvalidHandle;
    if (index < 0 || static_cast<size_t>(index) >= effect->parameters.size()) return kInvalidParameter;
    *value = effect->parameters[static_cast<size_t>(index)];
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Object_GetFloat(BackendObject* object, float* value) {
    if (AudioResult r = Record("Object_GetFloat", object, {})) return r;
    if (object == nullptr || value == nullptr) return kInvalidHandle;
    *value = object->value;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Sound_GetDefaultFrequency(BackendSound* sound, float* frequency) {
    if (AudioResult r = Record("Sound_GetDefaultFrequency", sound, {})) return r;
    if (sound == nullptr || frequency == nullptr) return kInvalidHandle;
    *frequency = sound->defaultFrequency;
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Sound_ReadSamples(BackendSound* sound, float* data, uint64_t count,
                                                  int64_t offset) {
    if (AudioResult r = Record("Sound_ReadSamples", sound, {double(count), double(offset)})) return r;
    if (sound == nullptr) return kInvalidHandle;
    // count is in samples while offset is in frames: for a stereo sound, a count of 4 at offset 3
    // covers samples 6 to 9.
    const size_t start = SampleStart(sound, count, offset);
    // A null buffer is accepted for a count of 0, as nothing is copied. A range that runs past the
    // end is refused whole, neither shortened nor wrapped round to the start.
    if ((data == nullptr && count != 0) || start == SIZE_MAX) return kInvalidParameter;
    std::copy_n(sound->samples.begin() + static_cast<ptrdiff_t>(start), count, data);
    return kAudioOk;
}

AudioResult MemoryAudioBackend::Sound_WriteSamples(BackendSound* sound, const float* data, uint64_t count,
                                                   int64_t offset) {
    // Only count and offset are recorded, not the data pointer or the values, so a test checks
    // what was written by reading the sound's samples.
    if (AudioResult r = Record("Sound_WriteSamples", sound, {double(count), double(offset)})) return r;
    if (sound == nullptr) return kInvalidHandle;
    const size_t start = SampleStart(sound, count, offset);
    if ((data == nullptr && count != 0) || start == SIZE_MAX) return kInvalidParameter;
    std::copy_n(data, count, sound->samples.begin() + static_cast<ptrdiff_t>(start));
    return kAudioOk;
}

}  // namespace orrery
