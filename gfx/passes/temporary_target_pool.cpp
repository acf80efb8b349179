/*
 * Lends out render textures by descriptor and keeps returned ones for a later equal request. The
 * acquire functions differ in how they build the descriptor; each then calls
 * TemporaryTargetPool_Get, which reuses an idle match or creates a texture, and corrects the
 * result with Finish. TemporaryTargetPool_Release looks up the descriptor the texture was made for
 * and lists it as idle under that. Idle textures stay alive until they are taken again or
 * TemporaryTargetPool_Clear destroys them.
 */
#include "gfx/passes/temporary_target_pool.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "image/texture_format_table.h"
#include "objects/identity/engine_object.h"

namespace orrery {

namespace {

constexpr uint16_t kPoolLabel = 58;
constexpr int32_t kHighRangeFormat = 48;
constexpr int32_t kLowRangeFormat = 8;
constexpr uint32_t kDescFlagBit12 = 1u << 12;

// A pooled texture is found again by the descriptor it was asked for: its
// own descriptor is what setting that one made of it (an sRGB request holds
// the format's sRGB form), so it never compares equal to the request.
struct IdleTarget {
    RenderTargetTextureDesc requested;
    RenderTargetTexture* texture;
};
struct Pool {
    std::vector<IdleTarget> idle;
    // Entries stay while a texture is lent out, which is how a release finds the original request.
    std::unordered_map<const RenderTargetTexture*, RenderTargetTextureDesc> requested;  // textures made here
    TemporaryTargetPoolStats stats;
};
// Built on the first call. Nothing locks the lists, so the callers have to stay on one thread.
Pool& ThePool() {
    static Pool pool;
    return pool;
}

bool SameDesc(const RenderTargetTextureDesc& a, const RenderTargetTextureDesc& b) {
    // Compares raw bytes, so a difference in any field, even one that does not matter to the
    // caller, means a separate texture.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Pooled textures are never stored upside down.
void Finish(RenderTargetTexture* texture) {
    // Runs after each take in the acquire functions, as a reused texture keeps whatever sign its
    // last borrower left.
    if (texture->texelSize[1] < 0.0f) texture->texelSize[1] = -texture->texelSize[1];
}

}  // namespace

RenderTargetTexture* TemporaryTargetPool_Get(const RenderTargetTextureDesc& desc) {
    Pool& pool = ThePool();
    ++pool.stats.takes;
    for (size_t i = 0; i < pool.idle.size(); ++i)
        if (SameDesc(pool.idle[i].requested, desc)) {
            RenderTargetTexture* texture = pool.idle[i].texture;
            // Erasing shifts the later entries, but the loop is left at once. The search starts at
            // the front, so among equal entries the one returned earliest is taken.
            pool.idle.erase(pool.idle.begin() + std::ptrdiff_t(i));
            pool.stats.idle = pool.idle.size();
            return texture;
        }
    auto* texture = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(kPoolLabel, 0));
    Object_RegisterNewInstance(texture);
    RenderTargetTexture_SetDesc(texture, desc);
    texture->SetName(kTemporaryTargetName);
    // Stores the request and not `texture->desc`, which SetDesc may have turned into another form.
    pool.requested[texture] = desc;
    return texture;
}

void TemporaryTargetPool_Release(RenderTargetTexture* texture) {
    if (texture == nullptr) return;
    Pool& pool = ThePool();
    ++pool.stats.returns;
    const auto made = pool.requested.find(texture);
    // A texture that was not made here has no stored request, so its own descriptor becomes the
    // key.
    pool.idle.push_back({made != pool.requested.end() ? made->second : texture->desc, texture});
    pool.stats.idle = pool.idle.size();
}

void TemporaryTargetPool_Clear() {
    Pool& pool = ThePool();
    for (const IdleTarget& entry : pool.idle) {
        // Dropping the entry keeps a later texture at the same address from being filed under this
        // descriptor. Textures still lent out keep theirs.
        pool.requested.erase(entry.texture);
        Object_Destroy(entry.texture);
    }
    pool.idle.clear();
    // Resets the take and return counts too, so counts read before a clear cannot be compared with
    // later ones.
    pool.stats = {};
}

TemporaryTargetPoolStats TemporaryTargetPool_Stats() { return ThePool().stats; }

int32_t TemporaryTargetPool_DefaultSamples() { return 1; }

int32_t TemporaryTarget_ColorFormat(bool highRange) { return highRange ? kHighRangeFormat : kLowRangeFormat; }

RenderTargetTexture* TemporaryTarget_AcquireLike(const RenderTargetTextureDesc& like, bool highRange) {
    // Works on a copy, so the source's descriptor is untouched; size, dimension and the remaining
    // fields carry over.
    RenderTargetTextureDesc desc = like;
    desc.volumeDepth = 1;
    desc.colorFormat = TemporaryTarget_ColorFormat(highRange);
    // For example, flags 0x1086 become 0x0086.
    desc.flags &= ~kDescFlagBit12;
    RenderTargetTexture* texture = TemporaryTargetPool_Get(desc);
    Finish(texture);
    return texture;
}

RenderTargetTexture* TemporaryTarget_AcquireScreenSized(bool highRange, bool array) {
    RenderTargetTextureDesc desc = RenderTargetTextureDesc_Default();
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    const DeviceSurfaceRecord* display = device != nullptr ? device->GetDefaultColorSurface() : nullptr;
    // The screen's size stands for the descriptor's "screen sized".
    desc.width = display != nullptr ? display->width : 1;
    // With no device or no default surface the target falls back to 1 x 1.
    desc.height = display != nullptr ? display->height : 1;
    desc.volumeDepth = array ? 2 : 1;
    desc.mipCount = -1;
    desc.colorFormat = TemporaryTarget_ColorFormat(highRange);
    desc.dimension = array ? 5 : 2;
    desc.depthSamplingMode = 2;
    desc.sampleCount = TemporaryTargetPool_DefaultSamples();
    const bool srgb =
        (TextureFormatTable_Entry(uint32_t(desc.colorFormat)).flags & kFormatFlagSrgbVariant) != 0;
    // Replaces the default flags outright. The two values differ in 0x04 alone, added when the
    // chosen colour format has an sRGB variant.
    desc.flags = srgb ? 0x86 : 0x82;
    desc.surfaceHintMask = 0;
    RenderTargetTexture* texture = TemporaryTargetPool_Get(desc);
    Finish(texture);
    return texture;
}

RenderTargetTexture* TempRenderTexture_Acquire(int32_t width, int32_t height, int32_t volumeDepth,
                                               int32_t depthFormat, int32_t colourFormat, uint8_t noColour,
                                               int32_t usageMode, int32_t sampleCount, int32_t mipmapped,
                                               int32_t depthSamplingMode, int32_t dimension) {
    const int32_t limit = GetGraphicsDeviceCapabilities().maxTextureSize;
    // Checked before the pool is reached, so a refused size neither counts as a take nor creates a
    // texture. A size equal to the limit is accepted.
    if (width < 1 || height < 1 || width > limit || height > limit) return nullptr;
    RenderTargetTextureDesc desc = RenderTargetTextureDesc_Default();
    desc.width = width;
    desc.height = height;
    // Depth and sample count are raised to at least 1, so requests with 0 and with 1 share the
    // same pooled texture.
    desc.volumeDepth = volumeDepth < 1 ? 1 : volumeDepth;
    desc.depthFormat = depthFormat;
    desc.colorFormat = noColour != 0 ? 0 : colourFormat;
    desc.usageMode = usageMode;
    desc.sampleCount = sampleCount < 1 ? 1 : sampleCount;
    // -1 asks for mip levels below the first, 1 for the top level alone.
    desc.mipCount = mipmapped != 0 ? -1 : 1;
    desc.depthSamplingMode = depthSamplingMode;
    desc.dimension = dimension;
    RenderTargetTexture* texture = TemporaryTargetPool_Get(desc);
    Finish(texture);
    return texture;
}

RenderTargetTexture* TempRenderTexture_Get(const RenderTargetTextureDesc& desc) {
    RenderTargetTexture* texture = TemporaryTargetPool_Get(desc);
    Finish(texture);
    return texture;
}

void TempRenderTexture_Release(RenderTargetTexture* texture) { TemporaryTargetPool_Release(texture); }

}  // namespace orrery
