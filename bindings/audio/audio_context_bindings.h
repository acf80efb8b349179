// The global audio context as scripts reach it: volume, pause, the
// disabled switch, configuration, output rate and buffer layout, health and
// the two texts, and AudioContext_Invoke, which sends the stored pause
// switch to the back end again. Every entry point acts on the context in
// its manager slot.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioContextBindings_Table();
void AudioContextBindings_Register();

}  // namespace orrery
