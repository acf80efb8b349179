/*
 * Copies the projection, current view and bound target out of a given state and later sends them
 * back through the device calls.
 */
#include "render/device/render_state_save.h"

#include <cstring>

namespace orrery {

void RenderStateSave_Capture(RenderStateSave* save, const RenderDeviceState* state) {
    std::memcpy(save->projection, state->matrices.projection, sizeof(save->projection));
    std::memcpy(save->view, state->matrices.currentView, sizeof(save->view));
    save->target = state->frame.boundTarget;
}

// Always restores into the global state and device, whichever state was captured.
void RenderStateSave_Restore(const RenderStateSave* save) {
    RenderDevice_SetProjectionMatrix(save->projection);
    RenderDevice_SetViewMatrix(save->view);
    RenderDevice_BindTarget(save->target);
}

}  // namespace orrery
