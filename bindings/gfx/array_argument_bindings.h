// Entry points that take a managed array converted element by element, and
// write results back into it in place.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ArrayArgument_Bindings();
void ArrayArgument_RegisterBindings();

}  // namespace orrery
