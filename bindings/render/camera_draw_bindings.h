// Small static entry points beside the camera draw set-up: the frame
// records of the device-adjustment object and a switch of the global
// settings record.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CameraDraw_Bindings();
void CameraDraw_RegisterBindings();

}  // namespace orrery
