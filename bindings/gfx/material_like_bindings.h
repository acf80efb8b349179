// The material property entry points by property id: vectors, matrices and
// floats, arrays of them in and out, array lengths and the texture
// transforms, and the engine's own material.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable MaterialLike_Bindings();
void MaterialLike_RegisterBindings();

}  // namespace orrery
