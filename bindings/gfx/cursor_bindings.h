// Script entry points on the mouse cursor: its image (from an engine image
// object, through the cursor image cache), its visibility and its lock
// mode, all kept by the screen manager. A null or destroyed image, or a
// null hot spot (read as 0, 0), are answered, not refused. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CursorBindings();

}  // namespace orrery
