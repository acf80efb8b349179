// The shader entry points: shaders found by name, their level thresholds,
// techniques, passes and annotations, their declared properties, and the
// engine-wide property-name table.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ShaderResource_Bindings();
void ShaderResource_RegisterBindings();

}  // namespace orrery
