// The registration table of the fourth binding folder: every entry point of
// the folder that the settings module's own table does not bind.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable BindingsScript4_Bindings();
void BindingsScript4_RegisterBindings();

}  // namespace orrery
