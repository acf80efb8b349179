// Audio groups: named members, named parameters and levels toward other
// groups, and the entry handles of the module's engine-side tables.
//
// An EntryHandle is stricter than a node handle: its version must equal the
// entry's exactly (no bit is the handle's own) and the entry must hold a
// payload.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/audio_context.h"
#include "core/containers/labeled_array.h"
#include "core/lockfree/handle_entry_pool.h"
#include "objects/identity/engine_object.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {

inline constexpr ScriptHandleKind kEntryHandleKind{"audio entry", 0, 8, 8, 4, true};
struct EntryHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kEntryHandleKind;
    HandleEntry* entry;
    int32_t version;
};
static_assert(sizeof(EntryHandle) == 16);

inline bool EntryHandle_IsValid(const EntryHandle& handle) {
    return handle.entry != nullptr && HandleEntry_IsKnown(handle.entry) &&
           handle.entry->version.load(std::memory_order_acquire) == static_cast<uint32_t>(handle.version) &&
           handle.entry->target.load(std::memory_order_acquire) != nullptr;
}

struct AudioGroupParameter {
    std::string name;
    float value;
};

// What a group routes into: back-end objects by the 16-byte id of the group
// that reaches them.
class AudioGroupAsset : public EngineObject {
public:
    explicit AudioGroupAsset(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    struct Target {
        AudioDeviceId id;
        BackendObject* object;
    };
    std::vector<Target> targets;
};
ClassRecord* AudioGroupAsset_Class();

// A per-object record the capture mode keeps in the group an emitter's
// output is routed to, keyed by the emitter.
struct AudioCaptureRecord {
    const void* key;
    void* value;
    int32_t valueInt;
    int32_t reserved;
    uint64_t word;
    uint8_t flag;
};
static_assert(sizeof(AudioCaptureRecord) == 40);

class AudioGroup : public EngineObject {
public:
    explicit AudioGroup(uint16_t label);
    ~AudioGroup() override;
    const ClassRecord* ClassDescriptor() const override;
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* text) override { name = text != nullptr ? text : ""; }

    std::string name;
    std::vector<int32_t> memberIds;
    std::vector<AudioGroupParameter> parameters;
    float parameterDefault = 0.0f;
    uint8_t ready = 0;
    int32_t assetId = 0;
    AudioDeviceId identifier{0, 0};
    LabeledArray<AudioCaptureRecord> captureRecords;
};
ClassRecord* AudioGroup_Class();

// Answer of AudioGroup_FindIndexByName when no member matches.
inline constexpr int32_t kAudioGroupNoMember = 0;
// Answer of AudioGroup_GetLevelForTarget without a matching target.
inline constexpr float kAudioGroupLevelDefault = 0.0f;

// The id of the first member whose name equals name byte for byte.
int32_t AudioGroup_FindIndexByName(const AudioGroup* group, const char* name);
// The parameter's current value when the back end runs, the group is ready
// and it has one of that name (true); else the stored default (false).
bool AudioGroup_GetParameterByName(const AudioGroup* group, const char* name, float* value);
// The back end's value of the asset's object reached by target's id.
float AudioGroup_GetLevelForTarget(const AudioGroup* group, const AudioGroup* target);
// The record of the object called name in the handle's node; false (and
// *error for an invalid handle) otherwise.
bool AudioGroup_FindByHandleAndName(const NodeHandle& handle, const char* name, AudioDeviceId* record,
                                    AudioError* error);

}  // namespace orrery
