// Entry points of the interface layer that work on no manager: clipboard
// text, built-in and default objects, context owners, per-id state objects,
// the small value record, two flags and two geometry routines.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable InterfaceUtilityBindings_Table();
void InterfaceUtilityBindings_Register();

}  // namespace orrery
