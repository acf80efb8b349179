// The layer table entry points: static id, name and value queries on the
// ordered layers of the tag and layer registry. None changes the table.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable LayerTable_Bindings();
void LayerTable_RegisterBindings();

}  // namespace orrery
