// The image binding folder (texture format names): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder ImageBindings_Folder();

}  // namespace orrery
