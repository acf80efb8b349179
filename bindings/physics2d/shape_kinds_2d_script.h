// The entry points of the 2D shape kinds: radius, size-mode, edge chain, size-radius, path and shape-list
// shapes.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ShapeKinds2DScript_Bindings();
void ShapeKinds2DScript_RegisterBindings();

}  // namespace orrery
