/*
 * Validates the material and pass, then draws one textured quad in immediate mode. The image is
 * lent to the material as its main texture just long enough for the pass to be set up; the device
 * then receives one colour and four corners.
 */
#include "render/materials/material_pass_draw.h"

#include <string>

#include "gfx/device/graphics_device.h"
#include "gfx/gfx_report.h"
#include "gfx/material.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/shader_system.h"
#include "gfx/texture_base.h"
#include "services/logging/log_report.h"

namespace orrery {

void MaterialPassDraw_Checked(const TextureBase* texture, const float d[4], const float s[4], ColorRGBA32 color,
                              Material* material, int32_t pass) {
    if (material == nullptr) {
        Gfx_Report(kLogKindError, 0, "An image is drawn without a material");
        return;
    }
    const Shader* shader = Material_Shader(material);
    const int32_t passCount = shader != nullptr ? ShaderSystem_PassCount(*shader) : 0;
    if (pass < 0 || pass >= passCount) {
        Gfx_Report(kLogKindError, material->instanceId,
                   "An image is drawn with pass " + std::to_string(pass) + " of a material whose shader has " +
                       std::to_string(passCount));
        return;
    }
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || texture == nullptr) return;
    // The material draws the image as its main texture for this draw only.
    const int32_t saved = Material_GetTextureId(material, kMainTexturePropertyId);
    Material_SetTexture(material, kMainTexturePropertyId, texture);
    Material_SetPass(material, nullptr, pass);
    // The previous texture id goes back as soon as the pass is set up, before the quad is issued.
    // Moving this above Material_SetPass would set up the pass with the old texture instead of the
    // image.
    Material_SetTextureProperty(material, kMainTexturePropertyId, static_cast<uint32_t>(saved), 0);
    device->ImmBegin(2, 0);
    device->ImmColor4(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    // The corners run around the rectangle from its origin: destination {10, 20, 100, 50} gives
    // (10, 20), (10, 70), (110, 70) and (110, 20).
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
