// The per-camera registry: the ids of the cameras that rendered (or were
// taken out of service) since the registry was last drained, so per-camera
// resources kept elsewhere can be refreshed or dropped. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

struct CameraRenderedRegistry {
    std::vector<int32_t> notified;  // in call order, repeats kept
    std::vector<int32_t> forgotten;
};

extern CameraRenderedRegistry g_cameraRenderedRegistry;

void Camera_NotifyRendered(CameraRenderedRegistry* registry, int32_t cameraId);
// Drops everything kept for the id.
void CameraRenderedRegistry_Forget(CameraRenderedRegistry* registry, int32_t cameraId);

}  // namespace orrery
