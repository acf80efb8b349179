// The camera's matrices as scripts read and override them, its pixel
// rectangle, and conversions between pixel, viewport and world points.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CameraMatrix_Bindings();
void CameraMatrix_RegisterBindings();

}  // namespace orrery
