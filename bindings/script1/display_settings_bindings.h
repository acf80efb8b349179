// The display settings entry points: the main window's size, mode, timeout
// and orientation, requested modes and resolutions, and the attached
// displays by index or by desktop position.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable DisplaySettings_Bindings();
void DisplaySettings_RegisterBindings();

}  // namespace orrery
