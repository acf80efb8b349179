// The gfx binding folder (graphics resources, materials and the device's settings): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder GfxBindings_Folder();

}  // namespace orrery
