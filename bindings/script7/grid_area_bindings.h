// Scripts configure a grid area component: its settings and levels, data and
// reference, vectors and indices, neighbours, spread, shared settings, key
// set and height sampling. Each entry point receives the native component.
// Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable GridAreaBindings_Bindings();
void GridAreaBindings_RegisterBindings();

}  // namespace orrery
