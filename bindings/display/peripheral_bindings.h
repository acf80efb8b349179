// The peripheral entry points: named feature reads from current and
// snapshot values, feature handles, the records of elements and the lists
// of related elements, descriptors, the peripheral list and the coded
// commands, and the existence test. All are static.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PeripheralBindings_Table();
void PeripheralBindings_RegisterBindings();

}  // namespace orrery
