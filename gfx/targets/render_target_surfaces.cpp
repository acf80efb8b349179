#include "gfx/targets/render_target_surfaces.h"

#include "gfx/targets/render_target_setup.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/memory_label.h"
#include "gfx/gfx_report.h"
#include "gfx/targets/render_target_validate.h"
#include "image/texture_format_table.h"
#include "services/global_settings.h"
#include "services/log_report.h"
#include "services/render_texture_memory.h"

namespace orrery {
namespace {

constexpr uint16_t kSurfaceLabel = 26;

RenderSurface* NewSurface() {
    void* memory = MemoryLabel_Allocate(sizeof(RenderSurface), alignof(RenderSurface), kSurfaceLabel,
                                        __FILE__, __LINE__);
    return new (memory) RenderSurface{};
}

void FreeSurface(RenderSurface*& surface, EngineObject* owner) {
    if (surface == nullptr) return;
    RenderSurface* record = surface;
    DeviceSurfaceRecord* holder = record;
    ReleaseRenderSurface(&holder, owner);
    MemoryLabel_Release(record, kSurfaceLabel, __FILE__, __LINE__);
    surface = nullptr;
}

bool IsPowerOfTwoOrZero(int32_t v) { return v >= 0 && (v & (v - 1)) == 0; }

std::string NameOf(const RenderTargetTexture* texture) { return Gfx_ObjectName(texture); }

// The creation flags both surfaces share.
uint32_t CommonFlags(const RenderTargetTexture* t) {
    const RenderTargetTextureDesc& d = t->desc;
    uint32_t flags = 0;
    if (t->IsSizeScaled()) flags |= 0x100;
    if (d.usageMode != 0) flags |= 0x200;
    if ((d.flags & 0x80u) == 0) flags |= 0x8000;
    if ((d.flags & kRtFlagBit16) != 0) flags |= 0x80000;
    if (t->IsSurfaceSized()) flags |= 0x100000;
    return flags;
}

bool HintApplies(const RenderTargetTexture* t, int32_t samples, uint32_t singleSampleBit) {
    return (t->desc.surfaceHintMask & (samples > 1 ? 4u : singleSampleBit)) != 0;
}

uint32_t ColorFlags(const RenderTargetTexture* t, int32_t samples, bool useMips, bool srgbOn) {
    const RenderTargetTextureDesc& d = t->desc;
    uint32_t flags = CommonFlags(t);
    if (useMips) flags |= 0x2;
    if (srgbOn) flags |= 0x4;
    if ((d.flags & kRtFlagRandomWrite) != 0) flags |= 0x10;
    if ((d.flags & kRtFlagAutoMips) != 0) flags |= 0x80;
    if (t->colorUsageOption != 0) flags |= 0x400;
    if (HintApplies(t, samples, 1u)) flags |= 0x2000;
    if ((d.flags & kRtFlagBindMultisampled) != 0) flags |= 0x4000;
    if ((d.flags & kRtFlagBit14) != 0) flags |= 0x20000;
    if ((d.flags & 0x8000u) != 0) flags |= 0x40000;
    return flags;
}

uint32_t DepthFlags(const RenderTargetTexture* t, int32_t samples, int32_t depthFormat) {
    const RenderTargetTextureDesc& d = t->desc;
    uint32_t flags = CommonFlags(t);
    if (d.depthSamplingMode != kDepthSamplingNone) flags |= 0x8;
    if ((d.flags & 0x40u) != 0) flags |= 0x20;
    if (depthFormat == 0) flags |= 0x40;
    if (d.usageMode != 0 && t->depthUsageOption != 0) flags |= 0x400;
    if (HintApplies(t, samples, 2u)) flags |= 0x2000;
    if ((d.flags & kRtFlagBindMultisampled) != 0 || ((d.flags & 0x1000u) != 0 && samples > 1))
        flags |= 0x4000;
    if (d.stencilFormat != 0) flags |= 0x10000;
    return flags;
}

// A surface record, and its device texture when the format has one.
bool MakeSurface(RenderSurface** slot, DeviceTextureDesc desc, int32_t format, int32_t samples,
                 uint32_t flags, int32_t dimension, uint32_t textureId) {
    RenderSurface* surface = NewSurface();
    surface->flags = flags;
    surface->dimension = dimension;
    surface->sampleCount = static_cast<uint16_t>(samples);
    surface->format = format;
    surface->textureId = textureId;
    surface->width = static_cast<uint16_t>(desc.width);
    surface->height = static_cast<uint16_t>(desc.height);
    *slot = surface;
    if (format == 0) return true;  // no content: nothing on the device
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    desc.format = static_cast<uint32_t>(format);
    desc.samples = samples;
    if ((flags & 0x10) != 0) desc.deviceFlags |= 2u;
    surface->nativeHandle = device->CreateTexture(desc);
    return !surface->nativeHandle.IsNull();
}

void FreeAll(RenderTargetTexture* texture) {
    FreeSurface(texture->colorSurface, texture);
    FreeSurface(texture->depthSurface, texture);
    FreeSurface(texture->colorResolveSurface, texture);
    FreeSurface(texture->depthResolveSurface, texture);
}

// Binding and script checks find a surface's texture through the owner map.
void RegisterAll(RenderTargetTexture* texture) {
    for (RenderSurface* s : {texture->colorSurface, texture->depthSurface, texture->colorResolveSurface,
                             texture->depthResolveSurface})
        SurfaceOwnerMap_Set(s, texture);
}

uint64_t Area(const RenderTargetTexture* t) {
    return static_cast<uint64_t>(std::max(t->desc.width, 0)) *
           static_cast<uint64_t>(std::max(t->desc.height, 0));
}

}  // namespace

int32_t RenderTargetTexture_DepthOnlyColorFormat(const DeviceCapabilities& caps) {
    for (int32_t format : {66, 67})
        if ((caps.formatCaps[static_cast<size_t>(format)] & kFormatCapRenderTarget) != 0) return format;
    return 8;
}

bool RenderTargetTexture_CreateSurfaces(RenderTargetTexture* texture, bool skipValidation) {
    if (texture->HasSurfaces()) return true;
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    RenderTargetTextureDesc& d = texture->desc;
    DeviceTextureDesc deviceDesc;
    deviceDesc.width = d.width;
    deviceDesc.height = d.height;
    deviceDesc.depth = d.dimension == 3 ? d.volumeDepth : 1;
    deviceDesc.slices = d.dimension == 5 ? d.volumeDepth : d.dimension == 6 ? d.volumeDepth / 6 : 1;
    deviceDesc.format = static_cast<uint32_t>(d.colorFormat);
    deviceDesc.dimension = d.dimension;
    deviceDesc.mipCount = d.mipCount;
    if (!skipValidation && !RenderTargetTextureDesc_Validate(&d, caps, texture, &deviceDesc)) return false;

    const int32_t color = RenderTargetTexture_ResolveColorFormat(texture, true);
    const int32_t depth = RenderTargetTexture_ResolveDepthFormat(texture);
    const int32_t samples = RenderTargetSampleCount_Resolve(d.sampleCount, color, depth, d.dimension);
    const bool srgbOn =
        (d.flags & kRtFlagSrgb) != 0 && GlobalColorSpace() == kColorSpaceLinear &&
        (TextureFormatTable_Entry(static_cast<uint32_t>(color)).flags & kFormatFlagFloat) == 0;
    const bool depthOnly = RenderTargetFormats_IsDepthOnly(color, depth);
    const bool direct = samples > 1 && (d.flags & kRtFlagBindMultisampled) != 0;
    const bool useMips =
        samples <= 1 && (d.flags & kRtFlagMipmapped) != 0 &&
        ((IsPowerOfTwoOrZero(d.width) && IsPowerOfTwoOrZero(d.height)) || caps.npotLevel == 2);
    const bool resolveColor = samples > 1 && !direct && !depthOnly && (d.flags & kRtFlagNoColorResolve) == 0;
    const bool resolveDepth = samples > 1 && !direct && depthOnly && (d.flags & kRtFlagNoDepthResolve) == 0;

    const uint32_t colorFlags = ColorFlags(texture, samples, useMips, srgbOn);
    const int32_t colorFormat = depthOnly ? RenderTargetTexture_DepthOnlyColorFormat(caps) : color;
    bool ok = MakeSurface(&texture->colorSurface, deviceDesc, colorFormat, samples, colorFlags, d.dimension,
                          depthOnly || resolveColor ? 0 : texture->textureHandle);
    if (ok && resolveColor)
        ok = MakeSurface(&texture->colorResolveSurface, deviceDesc, colorFormat, 1, colorFlags & ~0x4000u,
                         d.dimension, texture->textureHandle);
    if (ok)
        ok = MakeSurface(&texture->depthSurface, deviceDesc, depth, samples,
                         DepthFlags(texture, samples, depth), d.dimension,
                         depthOnly && !resolveDepth ? texture->textureHandle : 0);
    if (ok && resolveDepth)
        ok = MakeSurface(&texture->depthResolveSurface, deviceDesc, depth, 1, DepthFlags(texture, 1, depth),
                         d.dimension, texture->textureHandle);
    texture->multisampleBound =
        (d.flags & kRtFlagBindMultisampled) != 0 || ((d.flags & 0x1000u) != 0 && samples > 1);
    if (!ok) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "The device could not create the surfaces of render texture " + NameOf(texture));
        FreeAll(texture);  // never counted
        return false;
    }
    RegisterAll(texture);
    RenderTextureMemoryStats& stats = RenderTextureMemoryStats_Get();
    ++stats.textureCount;
    stats.totalBytes += RenderTargetTexture_MemorySize(texture);
    texture->srgbActive = srgbOn ? 1 : 0;
    Texture_UpdateTexelSize(texture, useMips);
    texture->UpdateSampler();
    return true;
}

void RenderTargetTexture_DestroySurfaces(RenderTargetTexture* texture) {
    if (!texture->HasSurfaces()) return;
    RenderTextureMemoryStats& stats = RenderTextureMemoryStats_Get();
    --stats.textureCount;
    stats.totalBytes -= RenderTargetTexture_MemorySize(texture);
    FreeAll(texture);
}

uint64_t RenderTargetTexture_MemorySize(const RenderTargetTexture* texture) {
    if (!texture->HasSurfaces()) return 0;
    const uint64_t area = Area(texture);
    auto bytesOf = [](const RenderSurface* s) -> uint64_t {
        return s != nullptr ? TextureFormatTable_Entry(static_cast<uint32_t>(s->format)).blockBytes : 0;
    };
    uint64_t total = 0;
    for (const RenderSurface* s : {texture->colorSurface, texture->depthSurface})
        if (s != nullptr) total += bytesOf(s) * s->sampleCount * area;
    for (const RenderSurface* s : {texture->colorResolveSurface, texture->depthResolveSurface})
        total += bytesOf(s) * area;
    return total;
}

}  // namespace orrery

namespace orrery {

void (*RenderTargets_RebindCurrent)() = nullptr;

namespace {

bool IsBound(const RenderTargetTexture* texture, GraphicsDevice* device) {
    const DeviceSurfaceRecord* mine[] = {texture->colorSurface, texture->depthSurface,
                                         texture->colorResolveSurface, texture->depthResolveSurface};
    auto isMine = [&](const DeviceSurfaceRecord* s) {
        if (s == nullptr) return false;
        for (const DeviceSurfaceRecord* m : mine)
            if (m == s) return true;
        return false;
    };
    for (int32_t i = 0; i < kMaxColorTargets; ++i)
        if (isMine(device->GetColorTarget(i))) return true;
    return isMine(device->GetDepthTarget());
}

}  // namespace

void RenderTargetTexture_Release(RenderTargetTexture* texture) {
    if (texture == nullptr) return;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device != nullptr && texture->HasSurfaces() && IsBound(texture, device)) {
        Gfx_Report(kLogKindWarning, texture->instanceId,
                   "Releasing render texture " + NameOf(texture) + " while it is bound as a target");
        if (RenderTargets_RebindCurrent != nullptr) RenderTargets_RebindCurrent();
    }
    RenderTargetTexture_DestroySurfaces(texture);
}

uint32_t RenderTargetTexture_GetIdForRole(const RenderTargetTexture* texture, int32_t role) {
    const int32_t depthFormat =
        texture->depthSurface != nullptr ? texture->depthSurface->format : texture->desc.depthFormat;
    const uint32_t depthFlags = TextureFormatTable_Entry(depthFormat).flags;
    switch (role) {
        case 0:
            return texture->IsDepthOnly() ? 0 : texture->textureHandle;
        case 1:
            if ((depthFlags & kFormatFlagDepth) == 0) return 0;
            return texture->depthSampleable != 0 ? texture->resolvedDepthTextureId : texture->textureHandle;
        case 2:
            return (depthFlags & kFormatFlagStencil) != 0 ? texture->stencilViewId : 0;
        case 3:
            return texture->textureHandle;
        default:
            return 0;
    }
}

void RenderTargetTexture_GenerateMips(RenderTargetTexture* texture) {
    const char* refusal = nullptr;
    if (texture->colorSurface == nullptr)
        refusal = " has no colour surface";
    else if ((texture->desc.flags & kRtFlagMipmapped) == 0)
        refusal = " has no mip maps";
    else if ((texture->desc.flags & kRtFlagAutoMips) != 0)
        refusal = " generates its mip maps itself";
    if (refusal != nullptr) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Cannot generate mip maps: render texture " + NameOf(texture) + refusal);
        return;
    }
    if (GraphicsDevice* device = GetGraphicsDevice())
        device->GenerateMips(texture->colorSurface->nativeHandle);
}

}  // namespace orrery
