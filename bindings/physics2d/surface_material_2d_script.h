// The 2D surface material's entry points: creation, values, modes and their combination.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SurfaceMaterial2DScript_Bindings();
void SurfaceMaterial2DScript_RegisterBindings();

}  // namespace orrery
