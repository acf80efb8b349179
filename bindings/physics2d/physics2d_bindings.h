// The physics2d binding folder (2D physics: components, queries, handles, settings and worlds): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder Physics2DBindings_Folder();

}  // namespace orrery
