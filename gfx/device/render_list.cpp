/*
 * The first non-zero mask wins: the camera's own, its owner's, then a default chosen by
 * cameraKind.
 */
#include "gfx/device/render_list.h"

namespace orrery {

uint64_t Camera_GetSceneMask(const Camera* camera) {
  if (camera->sceneMask != 0) return camera->sceneMask;
  if (camera->ownerSceneMask != 0) return camera->ownerSceneMask;
  return camera->cameraKind == 2 ? 0x6000000000000000ull : 0x8000000000000000ull;
}

}  // namespace orrery
