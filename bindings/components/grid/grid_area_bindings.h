// Scripts configure a grid area component: its settings (eight of which the
// current settings profile may override) and levels, data and reference,
// vectors and indices, neighbours, spread, shared settings, key set, height
// sampling and the records of the spatial query entries near it; and reach
// the grid area manager through static entry points. Each instance entry
// point receives the native component. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable GridAreaBindings_Bindings();
void GridAreaBindings_RegisterBindings();

}  // namespace orrery
