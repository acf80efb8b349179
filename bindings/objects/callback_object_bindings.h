// The entry points of callback-backed objects, native lists, and the lists
// of engine objects handed to scripts. Each takes the native object itself.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CallbackObjectBindings_Table();
void CallbackObjectBindings_RegisterBindings();

}  // namespace orrery
