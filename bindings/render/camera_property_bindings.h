// The camera's settings as scripts read and write them: clip planes, field
// of view, modes and flags, masks, colours, viewport, order, aspect, axis,
// layer distances, the linked object and the stereo values.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CameraProperty_Bindings();
void CameraProperty_RegisterBindings();

}  // namespace orrery
