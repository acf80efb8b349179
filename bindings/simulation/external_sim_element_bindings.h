// The external simulation element entry points: element properties through
// the simulation's commands, the element's own fields and the active
// settings flag. Each element entry point takes the native component.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ExternalSimElementBindings_Table();
void ExternalSimElementBindings_RegisterBindings();

}  // namespace orrery
