// The render-texture pool as the render loop uses it: temporary render
// textures handed out by description or by size and given back when a
// context ends. They come from the one temporary-target pool the passes and
// image effects use (gfx/passes/temporary_target_pool.h); a width or height
// of -1 in a description is the display's. Tests may swap in a back end of
// their own with RenderTexturePool_SetBackend (null restores the shared
// pool). Main thread only.
#pragma once

#include <cstdint>

#include "gfx/render_target_texture.h"

namespace orrery {

struct RenderTexturePoolBackend {
    RenderTargetTexture* (*acquire)(const RenderTargetTextureDesc& desc);
    RenderTargetTexture* (*acquireBySize)(int32_t width, int32_t height, int32_t slices, int32_t depthValue,
                                          int32_t formatValue, uint32_t flags, int32_t extra0, int32_t extra1,
                                          int32_t extra2, int32_t extra3);
    void (*giveBack)(RenderTargetTexture* texture);
};

// Returns the previous back end.
const RenderTexturePoolBackend* RenderTexturePool_SetBackend(const RenderTexturePoolBackend* backend);

RenderTargetTexture* RenderTexturePool_Acquire(const RenderTargetTextureDesc& desc);
RenderTargetTexture* RenderTexturePool_AcquireBySize(int32_t width, int32_t height, int32_t slices,
                                                     int32_t depthValue, int32_t formatValue, uint32_t flags,
                                                     int32_t extra0, int32_t extra1, int32_t extra2,
                                                     int32_t extra3);
// How pooled targets are laid out for stereo: 0 mono, 1 one eye after the
// other, 2 single pass, 3 texture arrays. The back end sizes by it.
void RenderTexturePool_SetStereoMode(int32_t mode);
int32_t RenderTexturePool_GetStereoMode();
// A null texture is ignored.
void RenderTexturePool_Return(RenderTargetTexture* texture);
// Returns both textures of the pair and clears it.
void RenderTexturePool_ReleasePair(RenderTargetTexture* pair[2]);

}  // namespace orrery
