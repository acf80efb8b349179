// The display binding folder (peripherals, the stereo display, the interface layer and input): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder DisplayBindings_Folder();

}  // namespace orrery
