// The render binding folder (cameras, render state and passes, probes and overlays): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder RenderBindings_Folder();

}  // namespace orrery
