// The math binding folder (transforms, bounds and math values): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder MathBindings_Folder();

}  // namespace orrery
