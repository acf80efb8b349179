// The audio module's graph operations as scripts reach them through the
// graph's versioned handle: the object the graph plays for (a managed
// wrapper out, an object's instance id in), its node count and its pause
// switch. A null handle raises a null-reference error, any other handle
// that names no graph an argument error.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioModuleBindings_Table();
void AudioModuleBindings_Register();

}  // namespace orrery
