// The registration of the second binding folder: its tables in one fixed
// order (entities and components, object lifetime, the transform hierarchy,
// the render batch exports, command lists and handle registries, array and
// cube-array textures).
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

void BindingsScript2_RegisterBindings();

}  // namespace orrery
