/*
 * Lets scripts read and set a playback graph's owner, count its nodes and pause it. Each entry
 * resolves the script's handle to a graph on every call, so no graph pointer is kept between
 * calls, and then makes one engine call on it.
 */
#include "bindings/audio/audio_module_bindings.h"

#include <cstdint>

#include "audio/audio_playback_node.h"
#include "bindings/audio/audio_script_support.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

AudioPlaybackGraph* Graph(const NodeHandle* handle) {
    return AudioScript_FromHandle<AudioPlaybackGraph, &orrery::AudioPlaybackGraph_FromHandle>(handle);
}

// The graph gives out its owner as an instance id, which is resolved to the managed wrapper here.
ScriptObject* PlaybackGraph_GetOwner(const NodeHandle* handle) {
    return ObjectReferenceProperty::Get(orrery::AudioPlaybackGraph_GetOwnerId(Graph(handle)));
}
void PlaybackGraph_SetOwner(const NodeHandle* handle, ScriptObject* owner) {
    // The handle is resolved before the owner is converted, so a bad handle is reported first.
    AudioPlaybackGraph* graph = Graph(handle);
    orrery::AudioPlaybackGraph_SetOwnerId(graph, ManagedWrapper_ToInstanceId(owner));
}
int32_t PlaybackGraph_GetNodeCount(const NodeHandle* handle) {
    return orrery::AudioPlaybackGraph_GetNodeCount(Graph(handle));
}
void PlaybackGraph_SetPaused(const NodeHandle* handle, uint8_t paused) {
    orrery::AudioPlaybackGraph_SetPaused(Graph(handle), Script_BoolArgument(paused));
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetOwner),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_SetOwner),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetNodeCount),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_SetPaused),
};

}  // namespace

BindingTable AudioModuleBindings_Table() { return kBindings; }

void AudioModuleBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
