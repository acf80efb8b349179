// Entry points of the interface layer's event records and event queue.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ContextEventBindings_Table();
void ContextEventBindings_Register();

}  // namespace orrery
