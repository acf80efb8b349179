// The property block entry points: a script creates a block, reads and
// writes its values by property id (colours converted to and from the
// rendering colour space) and passes it to draws. The integer operation
// answers the kind of an id's property; the forwarders and the coefficient
// and vector blocks are the block operations of gfx/property_block.h.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PropertyBlock_Bindings();
void PropertyBlock_RegisterBindings();

}  // namespace orrery
