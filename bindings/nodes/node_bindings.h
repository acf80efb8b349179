// Entry points of node containers: their link handles, nodes, names,
// structure, tags, per-node words and standalone tag tables.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable NodeBindings_Table();
void NodeBindings_Register();

}  // namespace orrery
