/*
 * Gives scripts access to playback nodes through versioned handles. Entries that work on an
 * existing node resolve its handle on every call, so no node pointer is kept between calls, and
 * bad handles are reported in one place. Two small templates carry the plain reads and writes;
 * entries that convert bytes, instance ids or out-parameters are written out. Creation starts from
 * a graph handle instead and leaves the judging of that handle to the engine.
 */
#include "bindings/audio/audio_playback_node_bindings.h"

#include <cstdint>

#include "audio/audio_playback_node.h"
#include "bindings/audio/audio_script_support.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

// The node a script's handle names; a null pair raises a null-reference
// error, a stale or foreign one an argument error.
AudioPlaybackNode* Node(const NodeHandle* handle) {
    // The engine's lookup is a template argument, which fixes both the kind of object accepted and
    // the type returned.
    return AudioScript_FromHandle<AudioPlaybackNode, &orrery::AudioPlaybackNode_FromHandle>(handle);
}

// A getter and a setter on the node of the handle.
template <auto Get>
auto Getter(const NodeHandle* handle) {
    // The return type follows the engine getter, so bool, float and double reads share this body
    // without a conversion.
    return Get(Node(handle));
}
// T is deduced from the calling wrapper's parameter, so the times arrive here as double and the
// gain as float.
template <auto Set, class T>
void Setter(const NodeHandle* handle, T value) {
    Set(Node(handle), value);
}

ScriptObject* PlaybackNode_GetAsset(const NodeHandle* handle) {
    return ObjectReferenceProperty::Get(orrery::AudioPlaybackNode_GetAssetId(Node(handle)));
}
bool PlaybackNode_GetFlag(const NodeHandle* handle) {
    return Getter<&orrery::AudioPlaybackNode_GetFlag>(handle);
}
// Does not use Setter, since the script's byte has to become a bool before the engine sees it.
void PlaybackNode_SetFlag(const NodeHandle* handle, uint8_t value) {
    orrery::AudioPlaybackNode_SetFlag(Node(handle), Script_BoolArgument(value));
}
float PlaybackNode_GetGain(const NodeHandle* handle) {
    return Getter<&orrery::AudioPlaybackNode_GetGain>(handle);
}
void PlaybackNode_SetGain(const NodeHandle* handle, float value) {
    Setter<&orrery::AudioPlaybackNode_SetGain>(handle, value);
}
float PlaybackNode_GetValueA(const NodeHandle* handle) {
    return Getter<&orrery::AudioPlaybackNode_GetValueA>(handle);
}
void PlaybackNode_SetValueA(const NodeHandle* handle, float value) {
    Setter<&orrery::AudioPlaybackNode_SetValueA>(handle, value);
}
float PlaybackNode_GetValueB(const NodeHandle* handle) {
    return Getter<&orrery::AudioPlaybackNode_GetValueB>(handle);
}
void PlaybackNode_SetValueB(const NodeHandle* handle, float value) {
    Setter<&orrery::AudioPlaybackNode_SetValueB>(handle, value);
}
double PlaybackNode_GetTimeA(const NodeHandle* handle) {
    return Getter<&orrery::AudioPlaybackNode_GetTimeA>(handle);
}
void PlaybackNode_SetTimeA(const NodeHandle* handle, double value) {
    Setter<&orrery::AudioPlaybackNode_SetTimeA>(handle, value);
}
double PlaybackNode_GetTimeB(const NodeHandle* handle) {
    return Getter<&orrery::AudioPlaybackNode_GetTimeB>(handle);
}
void PlaybackNode_SetTimeB(const NodeHandle* handle, double value) {
    Setter<&orrery::AudioPlaybackNode_SetTimeB>(handle, value);
}
float PlaybackNode_GetTime(const NodeHandle* handle) {
    return Getter<&orrery::AudioPlaybackNode_GetTime>(handle);
}
// The asset arrives as an engine object already, so only the handle needs resolving. The test
// keeps a null node from reaching the engine call.
void PlaybackNode_SetAssetObject(const NodeHandle* handle, EngineObject* asset) {
    if (AudioPlaybackNode* node = Node(handle)) orrery::AudioPlaybackNode_SetAssetObject(node, asset);
}
// The sample count is passed on unchanged; no range is checked here.
void PlaybackNode_Invoke(const NodeHandle* handle, int32_t samples) {
    if (AudioPlaybackNode* node = Node(handle)) orrery::AudioPlaybackNode_Invoke(node, samples);
}
// No node of this module's graphs has a managed type of its own: a live
// handle answers null.
ScriptObject* PlaybackNode_GetTypeObject(const NodeHandle* handle) {
    // The result is dropped, but the call is needed for its error: without it a stale handle would
    // answer null just as a live one does.
    Node(handle);
    return nullptr;
}
// Works on local copies of both handles: a null graph pointer becomes the null pair, and a null
// out is accepted, in which case the node's handle is not handed back but the return value still
// tells whether one was made.
bool PlaybackNode_Create(const NodeHandle* graph, EngineObject* asset, uint8_t flag, NodeHandle* out) {
    const NodeHandle g = graph != nullptr ? *graph : NodeHandle{nullptr, 0};
    NodeHandle made{nullptr, 0};
    AudioError error = AudioError::kNone;
    const bool created = orrery::AudioPlaybackNode_Create(g, asset, Script_BoolArgument(flag), &made, &error);
    // Raised before out is written, so an error leaves the caller's handle as it was.
    AudioScript_RaiseIfError(error, "graph");
    if (out != nullptr) *out = made;
    return created;
}
bool PlaybackNode_GetRelatedHandle(const NodeHandle* handle, NodeHandle* out) {
    AudioPlaybackNode* node = Node(handle);
    // Starts as the null pair, so if the engine call finds nothing and writes nothing, out
    // receives that pair and not leftover bytes. out is overwritten whether or not a related node
    // was found.
    NodeHandle related{nullptr, 0};
    const bool found = orrery::AudioPlaybackNode_GetRelatedHandle(node, &related);
    if (out != nullptr) *out = related;
    return found;
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetAsset),  ORRERY_SCRIPT_ENTRY(PlaybackNode_GetFlag),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetFlag),   ORRERY_SCRIPT_ENTRY(PlaybackNode_GetGain),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetGain),   ORRERY_SCRIPT_ENTRY(PlaybackNode_GetValueA),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetValueA), ORRERY_SCRIPT_ENTRY(PlaybackNode_GetValueB),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetValueB), ORRERY_SCRIPT_ENTRY(PlaybackNode_GetTimeA),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetTimeA),  ORRERY_SCRIPT_ENTRY(PlaybackNode_GetTimeB),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetTimeB),  ORRERY_SCRIPT_ENTRY(PlaybackNode_GetTime),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_Create),    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetRelatedHandle),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetAssetObject), ORRERY_SCRIPT_ENTRY(PlaybackNode_Invoke),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetTypeObject),
};

}  // namespace

BindingTable AudioPlaybackNodeBindings_Table() { return kBindings; }

void AudioPlaybackNodeBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
