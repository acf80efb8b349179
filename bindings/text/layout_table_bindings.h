// Entry points of the current face's layout data: lookup lists and records,
// the collects that fill the result tables and the drains that empty them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable LayoutTableBindings_Table();
void LayoutTableBindings_Register();

}  // namespace orrery
