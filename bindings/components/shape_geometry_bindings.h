// Entry points of the geometry built for scripts: shape records committed
// and turned into geometry, geometry from source records and from arrays,
// the geometry jobs, the module callbacks and the result queries.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable GeometryBindings_Table();
void GeometryBindings_Register();
// Takes the module callbacks out of the global lists (shutdown).
void GeometryBindings_Unregister();

}  // namespace orrery
