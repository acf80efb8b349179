// The camera's lens as scripts drive it: the lens settings with their
// clamps, the switch into the lens model, the derived angle, shift and view
// size, and the static focal-length and angle conversions.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CameraLens_Bindings();
void CameraLens_RegisterBindings();

}  // namespace orrery
