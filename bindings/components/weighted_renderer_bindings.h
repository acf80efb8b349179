// Script entry points of weighted renderers: the referenced objects (as a
// list and one by one), the weights, the switches that reach the renderer
// manager and the device, the words and the internal buffer.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable WeightedRenderer_Bindings();
void WeightedRenderer_RegisterBindings();

}  // namespace orrery
