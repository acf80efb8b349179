// Playback nodes as scripts reach them through versioned handles: asset,
// flag, gain, values, times and position, creation in a graph and the
// related node's handle.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PlaybackNodeBindings_Table();
void PlaybackNodeBindings_Register();

}  // namespace orrery
