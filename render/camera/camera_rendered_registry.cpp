/*
 * Appends each rendered camera's id to one list; forgetting an id erases every repeat of it there,
 * then adds it to a second list.
 */
#include "render/camera/camera_rendered_registry.h"

#include <algorithm>

namespace orrery {

CameraRenderedRegistry g_cameraRenderedRegistry;

void Camera_NotifyRendered(CameraRenderedRegistry* registry, int32_t cameraId) {
    registry->notified.push_back(cameraId);
}

void CameraRenderedRegistry_Forget(CameraRenderedRegistry* registry, int32_t cameraId) {
    auto& n = registry->notified;
    n.erase(std::remove(n.begin(), n.end(), cameraId), n.end());
    registry->forgotten.push_back(cameraId);
}

}  // namespace orrery
