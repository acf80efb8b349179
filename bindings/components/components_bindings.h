// The components binding folder (sprites, lights, renderers, grids, property sheets, media and the multi-module component): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder ComponentsBindings_Folder();

}  // namespace orrery
