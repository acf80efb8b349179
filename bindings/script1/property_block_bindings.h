// The property block entry points: a script creates a block, reads and
// writes its values by property id (colours converted to and from the
// rendering colour space) and passes it to draws.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PropertyBlock_Bindings();
void PropertyBlock_RegisterBindings();

}  // namespace orrery
