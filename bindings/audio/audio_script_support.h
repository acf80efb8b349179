// What the audio entry points share: an engine-side AudioError becomes the
// script error it stands for, and a script's versioned handle the node it names.
#pragma once

#include "audio/audio_context.h"
#include "audio/audio_playback_node.h"
#include "scripting/binding_table.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {

// Where the audio entry points find the managed record types they fill.
inline constexpr char kAudioClassImage[] = "Orrery";
inline constexpr char kAudioClassNamespace[] = "Orrery.Audio";

// Fills the pair with what the error stands for (nothing for kNone); what
// names the argument or operation in the message.
void AudioScript_MakeError(AudioError error, ScriptError* pair, const char* what);
// Raises what the error stands for (nothing for kNone).
void AudioScript_RaiseIfError(AudioError error, const char* what);

// What a script's versioned handle names, found by From; a handle that names
// nothing of that kind raises: the null pair a null-reference error, any
// other an argument error.
template <class T, T* (*From)(const NodeHandle&)>
T* AudioScript_FromHandle(const NodeHandle* handle) {
    const NodeHandle h = handle != nullptr ? *handle : NodeHandle{nullptr, 0};
    T* found = From(h);
    if (found == nullptr) AudioScript_RaiseIfError(AudioPlaybackNode_HandleError(h), "handle");
    return found;
}

}  // namespace orrery
