// The camera's settings as scripts read and write them: clip planes, field
// of view, modes and flags, masks, colours, viewport, order, aspect, axis,
// layer distances, the linked object and the stereo values.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CameraProperty_Bindings();
void CameraProperty_RegisterBindings();

// Raises an argument error for a viewport with a NaN in it: such a viewport
// never equals another, so the camera would fall out of every group and
// silently render nothing.
void Camera_RequireNumericViewport(const float* rect);

}  // namespace orrery
