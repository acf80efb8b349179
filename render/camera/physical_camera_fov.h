// The field-of-view callbacks of the physical-camera mode: in that mode the
// angle follows from the sensor and the focal length and is not set
// directly; in every other mode they are the camera's own accessors.
#pragma once

#include "render/camera/camera.h"

namespace orrery {

float PhysicalCamera_GetFieldOfView(Camera* camera);
void PhysicalCamera_SetFieldOfView(Camera* camera, float value);

}  // namespace orrery
