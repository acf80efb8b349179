#include "bindings/audio/audio_group_bindings.h"

#include <cstdint>

#include "audio/audio_groups.h"
#include "bindings/audio/audio_script_support.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

// The handle test: whether an entry handle is live, without raising.
bool AudioEntryHandle_IsValid(const EntryHandle* handle) {
    return handle != nullptr && orrery::EntryHandle_IsValid(*handle);
}
int32_t AudioGroup_FindIndexByName(AudioGroup* group, ScriptStringView* name) {
    ScriptTextArg text(name);
    return orrery::AudioGroup_FindIndexByName(group, text.c_str());
}
// A null out-reference still gets its lookup; the value goes nowhere.
bool AudioGroup_GetParameterByName(AudioGroup* group, ScriptStringView* name, float* value) {
    ScriptTextArg text(name);
    float none = 0.0f;
    return orrery::AudioGroup_GetParameterByName(group, text.c_str(), value != nullptr ? value : &none);
}
float AudioGroup_GetLevelForTarget(AudioGroup* group, AudioGroup* target) {
    return orrery::AudioGroup_GetLevelForTarget(group, target);
}
// The record of the named object; the name's temporary is gone before an
// invalid handle's error is raised.
void AudioGroup_FindByHandleAndName(const NodeHandle* handle, ScriptStringView* name, AudioDeviceId* out) {
    const NodeHandle h = handle != nullptr ? *handle : NodeHandle{nullptr, 0};
    AudioDeviceId record{0, 0};
    AudioError error = AudioError::kNone;
    {
        ScriptTextArg text(name);
        orrery::AudioGroup_FindByHandleAndName(h, text.c_str(), &record, &error);
    }
    AudioScript_RaiseIfError(error, "handle");
    if (out != nullptr) *out = record;
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(AudioGroup_FindIndexByName),
    ORRERY_SCRIPT_ENTRY(AudioGroup_GetParameterByName),
    ORRERY_SCRIPT_ENTRY(AudioGroup_GetLevelForTarget),
    ORRERY_SCRIPT_ENTRY(AudioGroup_FindByHandleAndName),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(AudioEntryHandle_IsValid, 0),
};

}  // namespace

BindingTable AudioGroupBindings_Table() { return kBindings; }

void AudioGroupBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
