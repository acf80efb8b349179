// Scripts set the layer range, source object and order values of the layer
// range renderer, record and clear requests of the pending-request component
// and set the tint component. Each entry point receives the native
// component. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable LayerRangeRendererBindings_Bindings();
void LayerRangeRendererBindings_RegisterBindings();

}  // namespace orrery
