/*
 * Copies the device's two matrices and its bound target into the caller's struct, then hands them
 * back through the device's setters. Restore needs a captured save, since a default one holds
 * all-zero matrices.
 */
#include "render/render_state_save.h"

#include <cstring>

namespace orrery {

void RenderStateSave_Capture(RenderStateSave* save, GraphicsDevice* device) {
    std::memcpy(save->projection, device->projectionMatrix, sizeof(save->projection));
    std::memcpy(save->view, device->GetViewMatrix(), sizeof(save->view));
    save->target = {device->boundTarget, device->boundMip, device->boundFace};
}

void RenderStateSave_Restore(const RenderStateSave* save, GraphicsDevice* device) {
    device->SetProjectionMatrix(save->projection);
    device->SetViewMatrix(save->view);
    device->BindRenderTarget(save->target.texture, save->target.mip, save->target.face);
}

}  // namespace orrery
