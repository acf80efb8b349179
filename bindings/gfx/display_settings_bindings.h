// The display settings entry points: the main window's size, mode, timeout
// and orientation, requested modes and resolutions, and the attached
// displays by index or by desktop position. The display object's records
// (placement, refresh rate, description) and the switch-on and forwarded
// display operations are described in gfx/render_settings.h: without a
// platform window or a display manager they answer the engine's own view
// of the main display and do nothing else.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable DisplaySettings_Bindings();
void DisplaySettings_RegisterBindings();

}  // namespace orrery
