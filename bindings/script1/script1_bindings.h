// The registration table of the first binding folder: its entry points
// outside the event-service module's own tables.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable BindingsScript1_Bindings();
void BindingsScript1_RegisterBindings();

}  // namespace orrery
