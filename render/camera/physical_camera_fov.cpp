#include "render/camera/physical_camera_fov.h"

#include <cmath>

namespace orrery {

namespace {
constexpr float kRadiansToDegrees = 57.2957795f;
}  // namespace

float PhysicalCamera_GetFieldOfView(Camera* camera) {
    if (camera->projectionMode != kProjectionPhysical) return Camera_GetFieldOfViewXR(camera);
    // The vertical angle of view the sensor sees through the lens.
    return 2.0f * std::atan2(camera->sensorSize[1] * 0.5f, camera->focalLength) * kRadiansToDegrees;
}

void PhysicalCamera_SetFieldOfView(Camera* camera, float value) {
    if (camera->projectionMode == kProjectionPhysical) return;
    Camera_StoreFieldOfView(camera, value);
}

}  // namespace orrery
