// The external simulation element entry points: element properties through
// the simulation's commands, the element's own fields and the active
// settings flag. Each element entry point takes the script's element, which
// the call path resolves to the component (a null or destroyed one is
// refused before the call).
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ExternalSimElementBindings_Table();
void ExternalSimElementBindings_RegisterBindings();

}  // namespace orrery
