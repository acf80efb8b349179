// The net binding folder (connections, content and transfers): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder NetBindings_Folder();

}  // namespace orrery
