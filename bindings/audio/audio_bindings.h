// The audio binding folder (audio): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder AudioBindings_Folder();

}  // namespace orrery
