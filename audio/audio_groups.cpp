/*
 * Looks things up by name or identifier for audio groups: members, parameters, levels toward other
 * groups and the named records of a playback node. The lookups are linear, and the first match
 * ends the search. Object references are held as instance ids and resolved on each call, so a
 * member or asset that no longer resolves is handled here rather than by the caller.
 */
#include "audio/audio_groups.h"

#include <cstring>

#include "audio/audio_playback_node.h"
#include "core/strings/short_string.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_ENGINE_CLASS(AudioGroup, RootClassDescriptor_Get(), 3306, kClassStored)
ORRERY_ENGINE_CLASS_NO_SETTINGS(AudioGroupAsset, RootClassDescriptor_Get(), 3307,
                                "its targets are device objects bound when the group plays")

AudioGroup::AudioGroup(uint16_t label) : EngineObject(label) { LabeledArray_Init(captureRecords, label); }

AudioGroup::~AudioGroup() { LabeledArray_Free(captureRecords); }

int32_t AudioGroup_FindIndexByName(const AudioGroup* group, const char* name) {
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    // A null name is treated like an empty one and matches nothing, not even a member whose own
    // name is empty.
    if (length == 0) return kAudioGroupNoMember;
    for (int32_t id : group->memberIds) {
        EngineObject* member = id != 0 ? ResolveInstanceId(&id) : nullptr;
        if (member == nullptr) {
            // One unresolved member is reported and passed over, so the members after it can still
            // be found.
            LogReport_Simple("An audio group member could not be found", __FILE__, __LINE__, group->instanceId);
            continue;
        }
        const char* memberName = member->GetName();
        // Lengths are compared first, so "Drum" does not match "Drums" and memcmp stays within
        // both strings.
        if (std::strlen(memberName) == length && std::memcmp(memberName, name, length) == 0) return id;
    }
    return kAudioGroupNoMember;
}

bool AudioGroup_GetParameterByName(const AudioGroup* group, const char* name, float* value) {
    float result = group->parameterDefault;
    bool found = false;
    const AudioContext* context = AudioContext_Get();
    // Without a running system or a ready group the default is returned silently; the report below
    // is only for a name that was really searched for.
    if (context != nullptr && context->system != nullptr && group->ready != 0) {
        const std::string key = name != nullptr ? name : "";
        for (const AudioGroupParameter& parameter : group->parameters) {
            if (parameter.name != key) continue;
            result = parameter.value;
            found = true;
            break;
        }
        if (!found) {
            ShortString message;
            ShortString_InitWithLabel(message, 1);
            ShortString_Format(message, "The audio group has no parameter named '%s'", key.c_str());
            LogReport_Simple(ShortString_CStr(message), __FILE__, __LINE__, group->instanceId);
            ShortString_Destroy(message);
        }
    }
    *value = result;
    return found;
}

float AudioGroup_GetLevelForTarget(const AudioGroup* group, const AudioGroup* target) {
    if (group == nullptr || target == nullptr) return kAudioGroupLevelDefault;
    int32_t id = group->assetId;
    EngineObject* object = id != 0 ? ResolveInstanceId(&id) : nullptr;
    // The id can resolve to an object of another class, so the class is tested before the cast
    // below.
    if (object == nullptr || !ClassRecord_Contains(AudioGroupAsset_Class(), Object_ClassIndex(object)))
        return kAudioGroupLevelDefault;
    const auto* asset = static_cast<const AudioGroupAsset*>(object);
    const AudioContext* context = AudioContext_Get();
    for (const AudioGroupAsset::Target& entry : asset->targets) {
        if (!AudioDeviceId_Equal(entry.id, target->identifier)) continue;
        float value = kAudioGroupLevelDefault;
        // The first matching entry decides: if its value can't be read, the default is returned
        // and later entries are not tried.
        if (context == nullptr || context->backend == nullptr ||
            context->backend->Object_GetFloat(entry.object, &value) != kAudioOk)
            return kAudioGroupLevelDefault;
        return value;
    }
    return kAudioGroupLevelDefault;
}

bool AudioGroup_FindByHandleAndName(const NodeHandle& handle, const char* name, AudioDeviceId* record,
                                    AudioError* error) {
    const AudioPlaybackNode* node = AudioPlaybackNode_FromHandle(handle);
    if (node == nullptr) {
        *error = AudioPlaybackNode_HandleError(handle);
        return false;
    }
    const std::string key = name != nullptr ? name : "";
    for (const AudioPlaybackNode::NamedRecord& entry : node->namedRecords) {
        if (entry.name != key) continue;
        *record = entry.record;
        return true;
    }
    // An unknown name leaves both outputs untouched, so a caller tells it from an invalid handle
    // only if it set *error beforehand.
    return false;
}

}  // namespace orrery
