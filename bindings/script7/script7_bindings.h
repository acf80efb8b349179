// The registration table of the seventh binding folder: the 2D physics
// settings, world queries and world control.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable BindingsScript7_Bindings();
void BindingsScript7_RegisterBindings();

}  // namespace orrery
