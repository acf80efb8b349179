#pragma once
// Turning a render texture's descriptor into device surfaces and back.
// RenderTargetTexture_CreateSurfaces itself is declared with the texture.
#include <cstdint>

#include "gfx/render_target_texture.h"

namespace orrery {

// Takes the surfaces down; the texture can be created again.
void RenderTargetTexture_DestroySurfaces(RenderTargetTexture* texture);
// Bytes the texture's surfaces take; 0 without surfaces.
uint64_t RenderTargetTexture_MemorySize(const RenderTargetTexture* texture);
// The colour format a depth-only texture's colour description uses.
int32_t RenderTargetTexture_DepthOnlyColorFormat(const DeviceCapabilities& caps);

}  // namespace orrery
