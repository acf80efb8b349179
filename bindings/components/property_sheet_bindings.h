// Scripts ask whether a property sheet component has a typed property, read
// and write it (a write marks it overridden on the component) and reset it
// to its asset's value. Entry points take the native sheet itself.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PropertySheetBindings_Bindings();
void PropertySheetBindings_RegisterBindings();

}  // namespace orrery
