// Flattened node views and view models as scripts reach them: creation with
// the addresses of the layout the script reads in place, the rebuild run to
// completion, a step at a time or within a budget, and the node queries of
// both view kinds.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable NodeViewBindings_Table();
void NodeViewBindings_Register();

}  // namespace orrery
