#pragma once
// Checks of a render texture descriptor against the device before any
// surface exists, the formats and sample count a texture really gets, and
// the sample-count support table they use.
//
//   DeviceTextureDesc out;
//   if (RenderTargetTextureDesc_Validate(&texture->desc, caps, texture, &out)) ...
#include <cstdint>

#include "gfx/device/graphics_device.h"
#include "gfx/render_target_texture.h"

namespace orrery {

struct SampleCountMask {
    uint32_t mask;  // capability bits a format needs for the count
    uint32_t count;
};
extern const SampleCountMask SampleCountMaskTable[6];

// The entry of a sample count, or null when the count has none.
const SampleCountMask* SampleCountMaskTable_Find(int32_t count);

// Both formats (0 always passes) have every bit of the count's mask; a count
// without an entry uses the first one.
bool RenderTargetSampleCount_IsSupported(int32_t count, int32_t colorFormat, int32_t depthFormat);
// The sample count a texture gets: a power of two in 1..32 the device takes
// for both formats (a warning when the request was not such a power).
int32_t RenderTargetSampleCount_Resolve(int32_t requested, int32_t colorFormat, int32_t depthFormat,
                                        int32_t dimension);

// The colour format the device renders for the texture; 0 when it has none.
// Reports the substitution unless quiet (errors when fallback is off).
int32_t RenderTargetTexture_ResolveColorFormat(const RenderTargetTexture* texture, bool quiet);
int32_t RenderTargetTexture_ResolveDepthFormat(const RenderTargetTexture* texture);

// True when the descriptor can be created. The first failing check reports
// (with the texture's instance id, 0 without a texture) and answers false;
// the only change made is halving power-of-two sizes above the maximum.
bool RenderTargetTextureDesc_Validate(RenderTargetTextureDesc* desc, const DeviceCapabilities& caps,
                                      const RenderTargetTexture* texture, DeviceTextureDesc* out);

}  // namespace orrery
