// Playback nodes as scripts reach them through versioned handles: asset,
// flag, gain, values, times and position, creation in a graph and the
// related node's handle. PlaybackNode_Invoke moves the node's channel to a
// sample position; PlaybackNode_GetTypeObject answers null for every live
// node, since no node of this module's graphs has a managed type of its own.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioPlaybackNodeBindings_Table();
void AudioPlaybackNodeBindings_Register();

}  // namespace orrery
