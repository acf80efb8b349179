// The device state a capture or off-screen pass changes and puts back:
// projection and view matrices and the bound colour target.
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"
#include "gfx/device/render_texture.h"

namespace orrery {

struct RenderStateSave {
    float projection[16] = {};
    float view[16] = {};
    RenderTargetSetup target{};
};

void RenderStateSave_Capture(RenderStateSave* save, GraphicsDevice* device);
void RenderStateSave_Restore(const RenderStateSave* save, GraphicsDevice* device);

}  // namespace orrery
