// The material entry points: materials made from a shader or another
// material, their shader, order and fields, integer and typed property
// tests, and the blend of two materials.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable Material_Bindings();
void Material_RegisterBindings();

}  // namespace orrery
