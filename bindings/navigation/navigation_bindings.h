// The navigation binding folder (navigation): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder NavigationBindings_Folder();

}  // namespace orrery
