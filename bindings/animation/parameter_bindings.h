// Entry points of an animated component's named parameters: set, damped
// set, triggers, typed getters and the driven query, each by managed name.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ParameterBindings_Table();
void ParameterBindings_Register();

}  // namespace orrery
