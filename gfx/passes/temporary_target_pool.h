// The pool of temporary render textures that passes and image effects
// borrow for one run. A texture taken is given back with Release; a later
// take of the same descriptor reuses it (its surfaces kept). Textures are
// engine objects under the pool's label with run-time instance ids. Render
// thread.
//
//   RenderTargetTexture* t = TemporaryTarget_AcquireLike(source->desc, false);
//   ...
//   TemporaryTargetPool_Release(t);
#pragma once

#include <cstdint>

#include "gfx/render_target_texture.h"

namespace orrery {

// The name every pooled texture carries.
inline constexpr const char kTemporaryTargetName[] = "TempBuffer";

RenderTargetTexture* TemporaryTargetPool_Get(const RenderTargetTextureDesc& desc);
void TemporaryTargetPool_Release(RenderTargetTexture* texture);
// Destroys the textures waiting in the pool.
void TemporaryTargetPool_Clear();
struct TemporaryTargetPoolStats {
    uint64_t takes = 0;
    uint64_t returns = 0;
    uint64_t idle = 0;  // textures waiting for reuse
};
TemporaryTargetPoolStats TemporaryTargetPool_Stats();
// Sample count of screen-sized temporaries.
int32_t TemporaryTargetPool_DefaultSamples();

// The colour format temporaries get: a half-float format for high range,
// else the plain 8-bit one.
int32_t TemporaryTarget_ColorFormat(bool highRange);
// Like the descriptor, one slice deep, in the temporary colour format, with
// flag bit 12 cleared.
RenderTargetTexture* TemporaryTarget_AcquireLike(const RenderTargetTextureDesc& desc, bool highRange);
// Screen sized (the display's size), a 2D array of 2 slices when `array`.
RenderTargetTexture* TemporaryTarget_AcquireScreenSized(bool highRange, bool array);

// A temporary of the given shape from the pool: `noColour` set drops the
// colour surface (a depth-only target), mipmapped 0 gives one level, depth
// sampling mode 0 samples the depth surface (2: not sampled), dimension 2 or
// 4 (a cube). Null, nothing taken, for a size below 1 or above the device's
// largest texture.
RenderTargetTexture* TempRenderTexture_Acquire(int32_t width, int32_t height, int32_t volumeDepth,
                                               int32_t depthFormat, int32_t colourFormat, uint8_t noColour,
                                               int32_t usageMode, int32_t sampleCount, int32_t mipmapped,
                                               int32_t depthSamplingMode, int32_t dimension = 2);
// The temporary of exactly this descriptor (a later take of the same
// descriptor reuses it once given back); null when the pool cannot make one.
RenderTargetTexture* TempRenderTexture_Get(const RenderTargetTextureDesc& desc);
// Gives a temporary back to the pool; null is ignored.
void TempRenderTexture_Release(RenderTargetTexture* texture);

}  // namespace orrery
