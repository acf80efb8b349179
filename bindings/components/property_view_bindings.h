// Scripts read typed values through a property value view; a property the
// view does not hold is the caller's error and raises an argument error.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PropertyViewBindings_Bindings();
void PropertyViewBindings_RegisterBindings();

}  // namespace orrery
