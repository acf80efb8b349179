// The simulation binding folder (the external 3D simulation): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder SimulationBindings_Folder();

}  // namespace orrery
