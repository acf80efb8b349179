// The 2D contact entry points: the contact samples and touched shapes of one shape, one body or a pair of
// shapes, as scripts reach them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ContactQueries2DScript_Bindings();
void ContactQueries2DScript_RegisterBindings();

}  // namespace orrery
