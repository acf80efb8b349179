// The registration table of the navigation entry points.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable NavBindings_Table();
void NavBindings_RegisterBindings();

}  // namespace orrery
