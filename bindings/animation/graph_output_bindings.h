// Script entry points on graph outputs (animation/playback_graph.h): the
// target object an output drives, its user object and receivers (held as
// runtime handles), its source node, port and weight, and the notifications
// pushed on it. An output handle equal to the null output handle raises the
// null-reference error, any other handle that names no live output the
// argument error; the entry point then answers its default. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable GraphOutputBindings();

}  // namespace orrery
