/*
 * Forwards render-texture requests through a replaceable table of function pointers, which by
 * default leads to the shared temporary-target pool. On that default path a size of -1 is replaced
 * by the display's before the pool is asked; a substituted back end gets the raw values. The
 * current table and the stereo mode are globals without locking, so calls must stay on one thread.
 */
#include "render/loop/render_texture_pool.h"

#include "gfx/passes/temporary_target_pool.h"

namespace orrery {
namespace {

// The render loop hands out and takes back the same pooled textures the
// passes and image effects borrow: one pool, whatever names its callers use.
// A size of -1 asks for the pool's default: the display's.
void ResolveDefaultSize(int32_t* width, int32_t* height) {
    // Each dimension is resolved on its own: with a 1920x1080 display, (-1, 256) becomes (1920,
    // 256). Without a device or a default surface, a missing dimension becomes 1.
    if (*width != -1 && *height != -1) return;
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    const DeviceSurfaceRecord* display = device != nullptr ? device->GetDefaultColorSurface() : nullptr;
    if (*width == -1) *width = display != nullptr ? display->width : 1;
    if (*height == -1) *height = display != nullptr ? display->height : 1;
}

RenderTargetTexture* PoolAcquire(const RenderTargetTextureDesc& like) {
    RenderTargetTextureDesc desc = like;
    ResolveDefaultSize(&desc.width, &desc.height);
    return TemporaryTargetPool_Get(desc);
}

RenderTargetTexture* PoolAcquireBySize(int32_t width, int32_t height, int32_t slices, int32_t depthValue,
                                       int32_t formatValue, uint32_t /*request flags: nothing the pool keys on*/,
                                       int32_t usageMode, int32_t sampleCount, int32_t mipmapped,
                                       int32_t depthSamplingMode) {
    ResolveDefaultSize(&width, &height);
    // The request flags are replaced by 0. The entry point's extra0 to extra3 arrive here as usage
    // mode, sample count, mipmapped and depth sampling mode, in that order.
    return TempRenderTexture_Acquire(width, height, slices, depthValue, formatValue, 0, usageMode, sampleCount,
                                     mipmapped, depthSamplingMode);
}

constexpr RenderTexturePoolBackend kSharedPool{PoolAcquire, PoolAcquireBySize, TemporaryTargetPool_Release};
// Points at a table owned by whoever installed it, which must stay alive until another one
// replaces it.
const RenderTexturePoolBackend* g_poolBackend = &kSharedPool;

}  // namespace

const RenderTexturePoolBackend* RenderTexturePool_SetBackend(const RenderTexturePoolBackend* backend) {
    const RenderTexturePoolBackend* previous = g_poolBackend;
    // Null selects the shared pool, so the pointer itself is never null after a swap. Passing the
    // returned value back later restores the earlier table.
    g_poolBackend = backend != nullptr ? backend : &kSharedPool;
    return previous;
}

RenderTargetTexture* RenderTexturePool_Acquire(const RenderTargetTextureDesc& desc) {
    // A back end may leave an entry null; an acquire then yields null, so callers must be ready
    // for that.
    return g_poolBackend && g_poolBackend->acquire ? g_poolBackend->acquire(desc) : nullptr;
}

RenderTargetTexture* RenderTexturePool_AcquireBySize(int32_t width, int32_t height, int32_t slices,
                                                     int32_t depthValue, int32_t formatValue, uint32_t flags,
                                                     int32_t extra0, int32_t extra1, int32_t extra2,
                                                     int32_t extra3) {
    if (!g_poolBackend || !g_poolBackend->acquireBySize) return nullptr;
    return g_poolBackend->acquireBySize(width, height, slices, depthValue, formatValue, flags, extra0, extra1,
                                        extra2, extra3);
}

void RenderTexturePool_Return(RenderTargetTexture* texture) {
    // Null textures stop here and never reach the back end.
    if (texture != nullptr && g_poolBackend && g_poolBackend->giveBack) g_poolBackend->giveBack(texture);
}

void RenderTexturePool_ReleasePair(RenderTargetTexture* pair[2]) {
    RenderTexturePool_Return(pair[0]);
    RenderTexturePool_Return(pair[1]);
    // Clearing the slots means a second call on the same pair returns nothing twice.
    pair[0] = nullptr;
    pair[1] = nullptr;
}

namespace {
int32_t g_poolStereoMode = 0;
}  // namespace

// Only stores the value; textures already handed out are not touched.
void RenderTexturePool_SetStereoMode(int32_t mode) { g_poolStereoMode = mode; }
int32_t RenderTexturePool_GetStereoMode() { return g_poolStereoMode; }

}  // namespace orrery
