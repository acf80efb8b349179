#include "render/materials/material_pass_draw.h"

#include "gfx/device/graphics_device.h"

namespace orrery {

void MaterialPassDraw_Checked(const TextureBase* texture, const float d[4], const float s[4],
                              ColorRGBA32 color) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || texture == nullptr) return;
    device->ImmBegin(2, 0);
    device->ImmColor4(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    const float corners[4][4] = {{d[0], d[1], s[0], s[1]},
                                 {d[0], d[1] + d[3], s[0], s[1] + s[3]},
                                 {d[0] + d[2], d[1] + d[3], s[0] + s[2], s[1] + s[3]},
                                 {d[0] + d[2], d[1], s[0] + s[2], s[1]}};
    for (const auto& c : corners) {
        device->ImmTexCoord3(0, c[2], c[3], 0.0f);
        device->ImmVertex3(c[0], c[1], 0.0f);
    }
    device->ImmEnd();
}

}  // namespace orrery
