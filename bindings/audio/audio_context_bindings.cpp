/*
 * Gives scripts the settings and state of the global audio context through functions that take no
 * context argument. Each of them fetches the context anew and forwards to the engine function of
 * the same name, so nothing is cached here between calls. SpeakerMode_ChannelCount is the
 * exception: its answer depends only on the mode passed in, so it works without a context.
 */
#include "bindings/audio/audio_context_bindings.h"

#include <cstdint>

#include "audio/audio_context.h"
#include "bindings/audio/audio_script_support.h"
#include "core/strings/short_string.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

// The context lives from the audio module's install to its uninstall; a
// call outside that answers the neutral value instead of dereferencing null.
AudioContext* Context() { return orrery::AudioContext_Get(); }

// The engine function shares this wrapper's name, so the call is qualified with orrery:: to show
// which of the two is meant.
int32_t AudioContext_GetSettingA() {
    AudioContext* c = Context();
    return c != nullptr ? orrery::AudioContext_GetSettingA(c) : 0;
}
int32_t AudioContext_GetSettingB() {
    AudioContext* c = Context();
    return c != nullptr ? orrery::AudioContext_GetSettingB(c) : 0;
}
// The null test also supplies the neutral answer: without a context audio is reported as not
// disabled.
bool AudioContext_GetDisabled() {
    AudioContext* c = Context();
    return c != nullptr && orrery::AudioContext_GetDisabled(c);
}
void AudioContext_SetDisabled(uint8_t value) {
    if (AudioContext* c = Context()) orrery::AudioContext_SetDisabled(c, Script_BoolArgument(value));
}
float AudioContext_GetMasterVolume() {
    AudioContext* c = Context();
    return c != nullptr ? orrery::AudioContext_GetMasterVolume(c) : 0.0f;
}
void AudioContext_SetMasterVolume(float volume) {
    if (AudioContext* c = Context()) orrery::AudioContext_SetMasterVolume(c, volume);
}
bool AudioContext_GetPaused() {
    AudioContext* c = Context();
    return c != nullptr && orrery::AudioContext_GetPaused(c);
}
void AudioContext_SetPaused(uint8_t value) {
    if (AudioContext* c = Context()) orrery::AudioContext_SetPaused(c, Script_BoolArgument(value));
}
void AudioContext_GetConfiguration(AudioConfiguration* out) {
    // The record is written in both cases, so without a context the script reads a default
    // configuration and not whatever the memory held.
    AudioContext* c = Context();
    *out = c != nullptr ? orrery::AudioContext_GetConfiguration(c) : AudioConfiguration{};
}
bool AudioContext_SetConfiguration(const AudioConfiguration* configuration) {
    AudioContext* c = Context();
    // A missing context is reported only through the false result; no script error is raised for
    // it.
    if (c == nullptr) return false;
    AudioError error = AudioError::kNone;
    const bool applied = orrery::AudioContext_SetConfiguration(c, *configuration, &error);
    // The engine call has two outcomes. An error is raised against the configuration argument
    // first, and the applied flag is the answer when there is nothing to raise.
    AudioScript_RaiseIfError(error, "configuration");
    return applied;
}
int32_t AudioContext_GetOutputRate() {
    AudioContext* c = Context();
    return c != nullptr ? orrery::AudioContext_GetOutputRate(c) : 0;
}
// Without a context neither output is written, so both keep the values the caller put there.
void AudioContext_GetBufferLayout(int32_t* length, int32_t* count) {
    if (AudioContext* c = Context()) orrery::AudioContext_GetBufferLayout(c, length, count);
}
bool AudioContext_IsSystemHealthy() {
    AudioContext* c = Context();
    return c != nullptr && orrery::AudioContext_IsSystemHealthy(c);
}
void AudioContext_GetTextA(ScriptStringView* result) {
    AudioContext* c = Context();
    ScriptText_SetResult(result, c != nullptr ? orrery::AudioContext_GetTextA(c) : nullptr);
}
// The second text passes through a string of its own, freed after the
// conversion.
void AudioContext_GetTextB(ScriptStringView* result) {
    AudioContext* c = Context();
    const char* text = c != nullptr ? orrery::AudioContext_GetTextB(c) : nullptr;
    // Settled before the copy, since there is no text to build a string from. The cast selects the
    // C string form of ScriptText_SetResult, which also accepts a ShortString.
    if (text == nullptr) {
        ScriptText_SetResult(result, static_cast<const char*>(nullptr));
        return;
    }
    ShortString copy;
    // Construction and destruction are paired by hand, so an early return added between them would
    // have to destroy the copy as well.
    ShortString_ConstructFromCStrRef(&copy, kMemoryLabelString, &text);
    ScriptText_SetResult(result, copy);
    ShortString_Destroy(copy);
}
void AudioContext_Invoke() {
    if (AudioContext* c = Context()) orrery::AudioContext_Invoke(c);
}
int32_t SpeakerMode_ChannelCount(int32_t mode) { return orrery::SpeakerMode_ChannelCount(mode); }

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(AudioContext_GetSettingA),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetSettingB),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetDisabled),
    ORRERY_SCRIPT_ENTRY(AudioContext_SetDisabled),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetMasterVolume),
    ORRERY_SCRIPT_ENTRY(AudioContext_SetMasterVolume),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetPaused),
    ORRERY_SCRIPT_ENTRY(AudioContext_SetPaused),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetConfiguration),
    ORRERY_SCRIPT_ENTRY(AudioContext_SetConfiguration),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetOutputRate),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetBufferLayout),
    ORRERY_SCRIPT_ENTRY(AudioContext_IsSystemHealthy),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetTextA),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetTextB),
    ORRERY_SCRIPT_ENTRY(AudioContext_Invoke),
    ORRERY_SCRIPT_ENTRY(SpeakerMode_ChannelCount),
};

}  // namespace

// Built from the same static entries that are registered below, so both views of the bindings
// agree.
BindingTable AudioContextBindings_Table() { return kBindings; }

void AudioContextBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
