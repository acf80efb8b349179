// Scripts set a cell layout's vectors, mode and block, the grid settings
// component's vectors and integers, and the cell shape component's settings.
// Each entry point receives the native component; setters compare, store,
// notify and announce as the component's own setters do. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CellLayoutBindings_Bindings();
void CellLayoutBindings_RegisterBindings();

}  // namespace orrery
