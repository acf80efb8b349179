// Scripts read and write typed values of one row of a compact property
// table, copy rows, and drive row records (mode, fields, their row).
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PropertyRowBindings_Bindings();
void PropertyRowBindings_RegisterBindings();

}  // namespace orrery
