// Scripts query a property sheet asset: the resource dimension and entry
// value of an exposed property, the names of its events and systems as
// managed string lists, and whether it has a system of a name.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PropertyAssetBindings_Bindings();
void PropertyAssetBindings_RegisterBindings();

}  // namespace orrery
