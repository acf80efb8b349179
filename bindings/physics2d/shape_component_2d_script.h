// The 2D shape component's properties and queries as scripts reach them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ShapeComponent2DScript_Bindings();
void ShapeComponent2DScript_RegisterBindings();

}  // namespace orrery
