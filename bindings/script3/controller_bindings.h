// Entry points of the animation controller component: the layer queries and
// weights of its controllers, its speed and speed modes, the target rotation
// and pending target, the playback flag, and its named parameters.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ControllerBindings_Table();
void ControllerBindings_Register();

}  // namespace orrery
