// Script entry points on playback graphs (animation/playback_graph.h), and
// the handle checks the node and graph-output entry points share. Scripts
// pass every handle by address: graph and output handles are 16 bytes
// {entry, version}; a node handle result writes its 12 meaningful bytes
// {entry, u32 version}. The null handle of each kind is {null, 0}.
//
// A graph handle equal to the null handle raises the null-reference error;
// any other handle that names no live graph (stale, or a node or output
// handle) raises the argument error; the getters then answer their
// defaults. Main thread.
#pragma once

#include "animation/playback_graph.h"
#include "core/lockfree/handle_entry_pool.h"
#include "scripting/binding_table.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {

inline constexpr NodeHandle kNullGraphHandle = kNullNodeHandle;
inline constexpr NodeHandle kNullOutputHandle = kNullNodeHandle;

// Log lines of refused connections and weights.
inline constexpr int32_t kPlaybackConnectLockedLine = 246;
inline constexpr int32_t kPlaybackDisconnectLockedLine = 270;
inline constexpr int32_t kPlaybackWeightsLockedLine = 283;
inline constexpr int32_t kPlaybackNegativeSpeedScaleLine = 869;

// The object a handle names, or null with the error filled (see above).
playback::PlaybackGraph* PlaybackGraph_CheckHandle(const NodeHandle* handle, ScriptError* error);
playback::GraphOutput* GraphOutput_CheckHandle(const NodeHandle* handle, ScriptError* error);
playback::PlaybackNode* PlaybackNode_CheckHandle(const NodeHandle* handle, ScriptError* error);
// The node check every node entry point makes first: false with the error
// filled for a null, stale or foreign handle.
bool PlaybackNode_Check(const NodeHandle* handle, ScriptError* error);
// The node of a handle that passed PlaybackNode_Check.
playback::PlaybackNode* PlaybackNode_Of(const NodeHandle* handle);

// An entry point's body on the object of a handle that passed Check; the
// result is `fallback` after a failed check, and the error is raised once
// the body's temporaries are gone.
template <auto Check, class R, class Body>
R PlaybackScript_With(const NodeHandle* handle, R fallback, Body&& body) {
    return Script_CallWithErrorPair([&](ScriptError* error) -> R {
        auto* object = Check(handle, error);
        return object != nullptr ? body(object, error) : fallback;
    });
}
template <auto Check, class Body>
void PlaybackScript_With(const NodeHandle* handle, Body&& body) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        if (auto* object = Check(handle, error)) body(object, error);
    });
}
// The same with an out result, written (the fallback after a failed check)
// before a pending error is raised.
template <auto Check, class T, class Body>
void PlaybackScript_WithResult(const NodeHandle* handle, T* out, T fallback, Body&& body);

// Reports a refused operation or a replaced value at its line.
void PlaybackScript_Log(const char* message, int32_t line, int32_t kind);
// A node handle result: entry and version, the 12 bytes a script reads.
void NodeHandle_WriteResult(NodeHandle* out, const NodeHandle& value);
inline void Script_WriteResult(NodeHandle* out, const NodeHandle& value) { NodeHandle_WriteResult(out, value); }
inline void Script_WriteResult(uint32_t* out, uint32_t value) { *out = value; }

template <auto Check, class T, class Body>
void PlaybackScript_WithResult(const NodeHandle* handle, T* out, T fallback, Body&& body) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        auto* object = Check(handle, error);
        Script_WriteResult(out, object != nullptr ? body(object) : fallback);
    });
}
// The handle of the node (its entry taken on first use), or the null handle.
NodeHandle PlaybackNode_HandleOrNull(playback::PlaybackNode* node);

BindingTable PlaybackGraphBindings();

}  // namespace orrery
