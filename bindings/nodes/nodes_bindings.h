// The nodes binding folder (node containers, trees, views and command graphs): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder NodesBindings_Folder();

}  // namespace orrery
