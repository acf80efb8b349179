// The group's entry points over further engine objects: the name hash of an
// object by key, and the values a linked object keeps and forwards through
// its versioned links.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ShapeBindings_Table();
void ShapeBindings_Register();

}  // namespace orrery
