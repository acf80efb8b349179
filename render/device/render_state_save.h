// The device state a capture or off-screen pass changes and puts back:
// projection and view matrices and the bound colour target.
#pragma once

#include <cstdint>

#include "gfx/device/render_texture.h"
#include "render/device/render_device_state.h"

namespace orrery {

struct RenderStateSave {
    float projection[16] = {};
    float view[16] = {};
    RenderTargetSetup target{};
};

// From and back into the engine's device state (and the global device).
void RenderStateSave_Capture(RenderStateSave* save, const RenderDeviceState* state);
void RenderStateSave_Restore(const RenderStateSave* save);

}  // namespace orrery
