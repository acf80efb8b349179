// The core binding folder (core values and time): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder CoreBindings_Folder();

}  // namespace orrery
