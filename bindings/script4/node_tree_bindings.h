// Node trees as scripts reach them: creation and destruction, bulk building,
// the per-node queries read from the node table, and the tree's own command
// stream.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable NodeTreeBindings_Table();
void NodeTreeBindings_Register();

}  // namespace orrery
