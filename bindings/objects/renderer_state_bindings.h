// The base render component's state entry points: its flag fields, plain
// fields, vectors and index pairs, layer and order within the layer, object
// references and membership tests. Every entry point receives the native
// renderer first; none raises a script error.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable RendererState_Bindings();
void RendererState_RegisterBindings();

}  // namespace orrery
