/*
 * Builds, resolves and tears down the device surfaces behind a render texture. Creation settles
 * formats and sample count first, because they decide which surface is made under which texture id
 * and whether separate resolve surfaces are needed. It then makes colour before depth, and each
 * resolve surface after the surface it copies its description from. Only when both colour and
 * depth exist is the texture counted, entered in the id and owner maps, and announced. Destruction
 * undoes the count and releases the stencil view while the surfaces are still alive, then leaves
 * fresh uncreated objects so the same texture can be created again.
 */
#include "gfx/targets/render_target_surfaces.h"

#include "gfx/targets/render_target_setup.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "gfx/gfx_report.h"
#include "gfx/id_pointer_map.h"
#include "gfx/targets/render_target_validate.h"
#include "image/texture_format_table.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"
#include "gfx/targets/render_texture_memory.h"
#include "gfx/targets/surface_listener.h"
#include "gfx/textures/texture_id_pool.h"

namespace orrery {
namespace {

// v & (v - 1) clears the lowest set bit, so 8 & 7 is 0 and passes while 12 & 11 is 8 and fails.
// The sign test comes first, which keeps v - 1 from overflowing on the smallest int32_t.
bool IsPowerOfTwoOrZero(int32_t v) { return v >= 0 && (v & (v - 1)) == 0; }

std::string NameOf(const RenderTargetTexture* texture) { return Gfx_ObjectName(texture); }

uint32_t CapsOf(const DeviceCapabilities& caps, int32_t format) {
    // A negative format turns into a huge unsigned value here, so it falls back to entry 0 like
    // any other out-of-range format instead of indexing outside the table.
    const uint32_t code = static_cast<uint32_t>(format);
    return caps.formatCaps[code < kTextureFormatCount ? code : 0];
}

uint32_t FormatFlagsOf(int32_t format) {
    return TextureFormatTable_Entry(static_cast<uint32_t>(format)).flags;
}

// The creation flags both surfaces share.
uint32_t CommonFlags(const RenderTargetTexture* t) {
    const RenderTargetTextureDesc& d = t->desc;
    uint32_t flags = 0;
    if (t->IsSizeScaled()) flags |= 0x100;
    if (d.usageMode != 0) flags |= 0x200;
    if (t->HasListenedSurfaces()) flags |= 0x800;
    // This bit is inverted: the surface flag is set when 0x80 is absent from the description.
    if ((d.flags & 0x80u) == 0) flags |= 0x8000;
    if ((d.flags & kRtFlagBit16) != 0) flags |= 0x80000;
    if (t->IsSurfaceSized()) flags |= 0x100000;
    return flags;
}

// Above one sample, colour and depth both look at hint bit 4. At one sample each looks at its own
// bit, 1 for colour and 2 for depth. A mask of 4 therefore applies at 4 samples and has no effect
// at 1.
bool HintApplies(const RenderTargetTexture* t, int32_t samples, uint32_t singleSampleBit) {
    return (t->desc.surfaceHintMask & (samples > 1 ? 4u : singleSampleBit)) != 0;
}

// Translates description bits into surface bits, and the two numberings differ, so a description
// flag must not be copied across directly. The mip, sRGB and no-colour answers come from the
// caller because they depend on the device as well as on the description.
uint32_t ColorFlags(const RenderTargetTexture* t, int32_t samples, bool useMips, bool srgbOn, bool noColor) {
    const RenderTargetTextureDesc& d = t->desc;
    uint32_t flags = CommonFlags(t);
    if (useMips) flags |= 0x2;
    if (srgbOn) flags |= 0x4;
    if ((d.flags & kRtFlagRandomWrite) != 0) flags |= 0x10;
    if (noColor) flags |= 0x40;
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
    // Sampleable depth counts as bound multisampled only above one sample. CreateSurfaces sets
    // multisampleBound from the same condition, so the two must change together.
    if ((d.flags & kRtFlagBindMultisampled) != 0 || ((d.flags & kRtFlagSampleableDepth) != 0 && samples > 1))
        flags |= 0x4000;
    if (d.stencilFormat != 0) flags |= 0x10000;
    return flags;
}

// A fresh surface object in the holder, owned by the texture.
void MakeFresh(SurfaceRef* holder, RenderTargetTexture* owner) {
    // The owner has to be set on each new object because RenderSurface_DestroyDeviceSurface later
    // passes it on when the device side is released.
    SurfaceRef_CreateNew(holder);
    (*holder)->owner = owner;
}

// When this is false, CreateSurfaces makes a surface of its own instead of an alias, so an
// unusable share is not an error.
bool Shareable(const SurfaceRef& share) {
    return RenderSurface_IsCreated(share.get()) && (share->flags & kSurfaceFlagUnshareable) == 0;
}

// Binding and script checks find a surface's texture through the owner map.
void RegisterSurfaces(RenderTargetTexture* texture) {
    for (const SurfaceRef* ref : {&texture->colorSurface, &texture->depthSurface,
                                  &texture->colorResolveSurface, &texture->depthResolveSurface})
        if (RenderSurface_IsCreated(ref->get())) SurfaceOwnerMap_Set(ref->get(), texture);
}

// Takes the device side of every surface down and leaves fresh, uncreated
// objects in the colour, depth and main holders.
void TakeDown(RenderTargetTexture* texture) {
    // The device side goes first, while the holder still points at the old object. Once MakeFresh
    // has replaced it, this function could no longer reach that object through the holder.
    RenderSurface_DestroyDeviceSurface(texture->colorSurface.get());
    MakeFresh(&texture->mainSurface, texture);
    // Main and colour end up referring to one and the same fresh object. Creation points main
    // elsewhere when the texture is depth-only or gets a resolve surface.
    SurfaceRef_Assign(&texture->colorSurface, texture->mainSurface);
    RenderSurface_DestroyDeviceSurface(texture->depthSurface.get());
    MakeFresh(&texture->depthSurface, texture);
    // Resolve holders are left empty, not refilled, because creation uses emptiness to tell
    // whether a resolve surface is wanted.
    for (SurfaceRef* ref : {&texture->colorResolveSurface, &texture->depthResolveSurface}) {
        RenderSurface_DestroyDeviceSurface(ref->get());
        ref->Reset();
    }
}

// Device tools show the surfaces under the texture's name.
void NameSurfaces(RenderTargetTexture* texture) {
    const char* name = texture->GetName();
    for (SurfaceRef* ref : {&texture->colorSurface, &texture->depthSurface, &texture->colorResolveSurface,
                            &texture->depthResolveSurface})
        RenderSurface_SetName(ref->get(), name != nullptr ? name : "");
}

uint64_t Area(const RenderTargetTexture* t) {
    // Negative sizes are clamped before the cast, since -1 would otherwise become an enormous
    // unsigned number. The product is 64 bits wide: 65536 by 65536 is 2^32, which 32 bits cannot
    // hold.
    return static_cast<uint64_t>(std::max(t->desc.width, 0)) *
           static_cast<uint64_t>(std::max(t->desc.height, 0));
}

// The id stays with the texture for the next creation.
void ReleaseStencilView(RenderTargetTexture* texture) {
    // Call this before TakeDown: the release needs the depth surface created and its native handle
    // still in place, and does nothing otherwise.
    GraphicsDevice* device = GetGraphicsDevice();
    RenderSurface* depth = texture->depthSurface.get();
    if (texture->stencilViewId != 0 && device != nullptr && RenderSurface_IsCreated(depth) &&
        !depth->nativeHandle.IsNull())
        GfxDevice_ReleaseStencilView(device, EngineTextureId{texture->stencilViewId}, *depth);
}

uint32_t TakeId(uint32_t* id) {
    // An id is drawn from the pool only when none is held, so a texture that is destroyed and
    // created again keeps the same one.
    if (*id == 0) *id = TextureIdPool_Take();
    return *id;
}

}  // namespace

// --- Device surface services.

void RenderSurface_Create(RenderSurface* surface, uint32_t textureId, const DeviceTextureDesc* desc,
                          uint32_t flags) {
    // A surface that is already created is left exactly as it is. Destroy its device side first to
    // give it a new description.
    if (surface == nullptr || desc == nullptr || RenderSurface_IsCreated(surface)) return;
    surface->flags = flags;
    surface->resolveTexture = {};
    surface->dimension = desc->dimension;
    surface->sampleCount = static_cast<uint16_t>(std::clamp(desc->samples, 1, 32));
    surface->format = static_cast<int32_t>(desc->format);
    surface->textureId = textureId;
    surface->width = static_cast<uint16_t>(desc->width);
    surface->height = static_cast<uint16_t>(desc->height);
    // The description is copied before the 0x10 flag adds a device flag, so the caller's struct
    // stays unchanged. CreateSurfaces relies on that, as it passes the same struct again for
    // depth.
    surface->desc = *desc;
    if ((flags & 0x10u) != 0) surface->desc.deviceFlags |= 2u;
    // A surface without a format (no depth) has nothing on the device.
    if (desc->format == 0) {
        // Created does not imply a native handle. Code that hands the texture to the device must
        // test the handle too, as WithTexture does.
        surface->created = 1;
        return;
    }
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    surface->nativeHandle = device->CreateTexture(surface->desc);
    surface->created = surface->nativeHandle.IsNull() ? 0 : 1;
}

void RenderSurface_CreateShared(RenderSurface* surface, uint32_t textureId, const SurfaceRef& share) {
    if (surface == nullptr || RenderSurface_IsCreated(surface) || !RenderSurface_IsCreated(share.get()))
        return;
    RenderSurface* source = share.get();
    // Owner, reference count and memory label belong to this object and not to the shared
    // resource. They are saved before the record is copied over from the source and put back
    // afterwards; keeping the source's count would break this object's lifetime.
    EngineObject* owner = surface->owner;
    const uint32_t count = surface->refCount;
    const uint16_t label = surface->memoryLabel;
    static_cast<DeviceSurfaceRecord&>(*surface) = *source;
    surface->extra = source->extra;
    surface->format = source->format;
    surface->desc = source->desc;
    surface->owner = owner;
    surface->refCount = count;
    surface->memoryLabel = label;
    surface->textureId = textureId;
    // Load and store actions waiting on the source are not the alias's to carry out, so it starts
    // with none.
    surface->pendingLoadAction = surface->pendingStoreAction = 0;
    surface->sharedFrom = source;
    // The alias holds a reference on its source until RenderSurface_DestroyDeviceSurface gives it
    // back, so the source object outlives the alias's use of its handles.
    RenderSurface_AddRef(source);
    surface->created = 1;
}

void RenderSurface_CreateResolve(RenderSurface* resolve, uint32_t textureId, const SurfaceRef& source,
                                 uint32_t flags) {
    if (resolve == nullptr || !RenderSurface_IsCreated(source.get())) return;
    // Size, format and dimension come from the source, with only the sample count lowered to one.
    // That is why the source has to be created first; if it was not, the resolve surface stays
    // uncreated.
    DeviceTextureDesc desc = source->desc;
    desc.samples = 1;
    RenderSurface_Create(resolve, textureId, &desc, flags);
    // The device resolves the source into it when asked for the source alone.
    if (RenderSurface_IsCreated(resolve)) source.get()->resolveTexture = resolve->nativeHandle;
}

void RenderSurface_SetName(RenderSurface* surface, const char* name) {
    // An alias carries the name of the texture that owns its resource.
    if (!RenderSurface_IsCreated(surface) || surface->nativeHandle.IsNull() || surface->sharedFrom != nullptr)
        return;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetTextureName(surface->nativeHandle, name);
}

void RenderSurface_DestroyDeviceSurface(RenderSurface* surface) {
    if (!RenderSurface_IsCreated(surface)) return;
    if (RenderSurface* source = surface->sharedFrom) {
        // An alias: the device resource stays with the surface it shares.
        surface->nativeHandle = {};
        // Both handles are cleared before ReleaseRenderSurface runs below, so the alias does not
        // offer up a texture that belongs to its source.
        surface->surfaceHandle = {};
        surface->sharedFrom = nullptr;
        RenderSurface_Release(source);
    }
    // The release call takes the address of a pointer. A local one is passed, so surface itself
    // stays valid for the two resets that follow.
    DeviceSurfaceRecord* holder = surface;
    ReleaseRenderSurface(&holder, surface->owner);
    surface->resolveTexture = {};
    // The object survives with its device side gone, and clearing this mark lets
    // RenderSurface_Create fill it again.
    surface->created = 0;
}

// --- Creation.

int32_t RenderTargetTexture_DepthOnlyColorFormat(const DeviceCapabilities& caps) {
    // The order is a preference: 66 wins if the device can render to it, then 67, and 8 is
    // returned without a check when neither qualifies.
    for (int32_t format : {66, 67})
        if ((caps.formatCaps[static_cast<size_t>(format)] & kFormatCapRenderTarget) != 0) return format;
    return 8;
}

// Returns true at once if surfaces already exist, so a changed description takes effect only after
// DestroySurfaces. A usable shareColor or shareDepth is aliased in place of a new device texture.
// On failure no surface stays created and the statistics are untouched.
bool RenderTargetTexture_CreateSurfaces(RenderTargetTexture* texture, SurfaceRef shareColor,
                                        SurfaceRef shareDepth, bool skipValidation) {
    // 1.
    if (texture->HasSurfaces()) return true;
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    RenderTargetTextureDesc& d = texture->desc;
    // 2.
    DeviceTextureDesc deviceDesc;
    // This is the description validation sees. The sample count and the final formats are filled
    // in later, once they have been resolved.
    deviceDesc.width = d.width;
    deviceDesc.height = d.height;
    deviceDesc.depth = d.dimension == 3 ? d.volumeDepth : 1;
    // For dimension 6 the stored depth counts faces, so a volumeDepth of 12 gives 2 slices.
    // Dimension 5 uses the value as it is.
    deviceDesc.slices = d.dimension == 5 ? d.volumeDepth : d.dimension == 6 ? d.volumeDepth / 6 : 1;
    deviceDesc.format = static_cast<uint32_t>(d.colorFormat);
    deviceDesc.dimension = d.dimension;
    deviceDesc.mipCount = d.mipCount;
    // 3.
    if (!skipValidation && !RenderTargetTextureDesc_Validate(&d, caps, texture, &deviceDesc)) return false;

    // 4.
    const int32_t color = RenderTargetTexture_ResolveColorFormat(texture, true);
    const int32_t depth = RenderTargetTexture_ResolveDepthFormat(texture);
    // The sample count depends on both formats, so it has to follow their resolution. Everything
    // below uses this result and not d.sampleCount.
    const int32_t samples = RenderTargetSampleCount_Resolve(d.sampleCount, color, depth, d.dimension);
    deviceDesc.samples = samples;
    // 5.
    const bool srgbOn = (d.flags & kRtFlagSrgb) != 0 && GlobalColorSpace() == kColorSpaceLinear &&
                        (FormatFlagsOf(color) & kFormatFlagFloat) == 0;
    const bool depthOnly = RenderTargetFormats_IsDepthOnly(color, depth);
    const uint8_t directByte = d.dimension == 5 ? caps.directMultisampleArray : caps.directMultisample;
    // Direct means the multisampled surface itself takes the texture's id, so no colour resolve
    // surface is made. Either the texture asks for it or the device reports it for this dimension.
    const bool direct = samples > 1 && ((d.flags & kRtFlagBindMultisampled) != 0 || directByte != 0);
    // Multisampled surfaces get no mips. At one sample, 256 by 128 qualifies on every device,
    // while 300 by 200 needs npotLevel 2.
    const bool useMips =
        samples <= 1 && (d.flags & kRtFlagMipmapped) != 0 &&
        ((IsPowerOfTwoOrZero(d.width) && IsPowerOfTwoOrZero(d.height)) || caps.npotLevel == 2);

    // 6.
    texture->depthSampleable = 0;
    // An id still 0 when the surface is made means that surface has no engine texture id of its
    // own.
    uint32_t colorId = 0, depthId = 0, colorResolveId = 0, depthResolveId = 0;
    bool multisampleColorId = false;
    // Steps 9 and 10 build a resolve surface whenever its holder is not empty, so leftovers from
    // before must go first.
    texture->colorResolveSurface.Reset();
    texture->depthResolveSurface.Reset();
    // 7.
    if (depthOnly) {
        // Without colour, the depth side stands in as the main surface and takes the texture's own
        // handle. At 4 samples with no flags, depth resolve supported and direct false, depthId
        // stays 0, and the resolve surface gets textureHandle and becomes main.
        SurfaceRef_Assign(&texture->mainSurface, texture->depthSurface);
        if (samples > 1 && (d.flags & (kRtFlagBindMultisampled | kRtFlagNoDepthResolve)) == 0) {
            if (caps.depthResolve == 0) {
                // The device cannot resolve depth, so neither depth surface gets the texture's
                // handle.
                depthId = 0;
            } else if (direct) {
                depthId = texture->textureHandle;
            } else {
                MakeFresh(&texture->depthResolveSurface, texture);
                depthResolveId = texture->textureHandle;
                SurfaceRef_Assign(&texture->mainSurface, texture->depthResolveSurface);
            }
        } else {
            depthId = texture->textureHandle;
        }
    } else {
        SurfaceRef_Assign(&texture->mainSurface, texture->colorSurface);
        // At 4 samples and not direct, textureHandle goes to the single-sampled resolve surface,
        // so shaders using the texture read resolved colour. At one sample, or when direct, the
        // colour surface takes the handle itself.
        if (samples > 1 && !direct) {
            if ((d.flags & kRtFlagNoColorResolve) == 0) {
                MakeFresh(&texture->colorResolveSurface, texture);
                colorResolveId = texture->textureHandle;
                SurfaceRef_Assign(&texture->mainSurface, texture->colorResolveSurface);
            }
            const int32_t kind = caps.deviceKind;
            // Where the device allows it, the multisampled colour gets a second id of its own, so
            // it can be sampled separately from the texture's handle. When
            // multisampleColorKindOnly is set, only kind 18 qualifies.
            if ((d.flags & kRtFlagBindMultisampled) == 0 && caps.sampledMultisampleColor != 0 && kind != 13 &&
                kind != 26 && kind != 27 && (caps.multisampleColorKindOnly == 0 || kind == 18)) {
                colorId = TakeId(&texture->multisampleColorId);
                multisampleColorId = true;
            }
        } else {
            colorId = texture->textureHandle;
        }
        // The depth surface of a texture with colour is sampled only where
        // the device can and the format renders as it samples.
        bool dimensionRule = false;
        // Dimensions other than 2 and 5 keep the rule false, so their depth becomes sampleable
        // only through kRtFlagSampleableDepth.
        if (d.dimension == 2) dimensionRule = samples <= 1 || caps.depthResolve != 0;
        if (d.dimension == 5)
            dimensionRule = samples <= 1 || caps.depthResolve != 0 || (d.usageMode != 0 && direct);
        const uint32_t depthCaps = CapsOf(caps, depth);
        // The description flag overrides every device test. Without it, a depth format that can be
        // a render target must also have caps bit 1, while one that lacks the render target bit
        // passes that part.
        const bool sampleable = (depth != 0 && caps.depthSampling != 0 && dimensionRule &&
                                 ((depthCaps & kFormatCapRenderTarget) == 0 || (depthCaps & 1u) != 0)) ||
                                (d.flags & kRtFlagSampleableDepth) != 0;
        if (sampleable) {
            // Exactly one surface receives resolvedDepthTextureId: the resolve surface if one can
            // be made, otherwise the depth surface itself.
            if (samples > 1 && !direct && caps.depthResolve != 0 && (d.flags & kRtFlagNoDepthResolve) == 0) {
                MakeFresh(&texture->depthResolveSurface, texture);
                depthResolveId = texture->resolvedDepthTextureId;
            } else {
                depthId = texture->resolvedDepthTextureId;
            }
            // GetIdForRole and the id map read this mark. Depth-only textures never reach this
            // line, because their depth goes under textureHandle.
            texture->depthSampleable = 1;
        }
    }

    // 8, 9.
    const bool noColor = caps.noColorTarget == 0 && (depthOnly || (colorId == 0 && samples <= 1));
    const uint32_t colorFlags = ColorFlags(texture, samples, useMips, srgbOn, noColor);
    // A depth-only texture still gets a colour surface object, since step 13 demands that both
    // colour and depth be created.
    deviceDesc.format =
        static_cast<uint32_t>(depthOnly ? RenderTargetTexture_DepthOnlyColorFormat(caps) : color);
    // An alias takes its properties from the shared surface, so neither deviceDesc nor the colour
    // flags computed above reach it.
    if (Shareable(shareColor))
        RenderSurface_CreateShared(texture->colorSurface.get(), colorId, shareColor);
    else
        RenderSurface_Create(texture->colorSurface.get(), colorId, &deviceDesc,
                             colorFlags | (multisampleColorId ? 0x4000u : 0u));
    if (!texture->colorResolveSurface.IsEmpty())
        RenderSurface_CreateResolve(texture->colorResolveSurface.get(), colorResolveId, texture->colorSurface,
                                    colorFlags);

    // 10.
    const uint32_t depthFlags = DepthFlags(texture, samples, depth);
    texture->multisampleBound =
        (d.flags & kRtFlagBindMultisampled) != 0 || ((d.flags & kRtFlagSampleableDepth) != 0 && samples > 1);
    // The colour description is reused with only the format swapped. A depth format of 0 still
    // counts as created, which lets a colour-only texture pass step 13.
    deviceDesc.format = static_cast<uint32_t>(depth);
    if (Shareable(shareDepth))
        RenderSurface_CreateShared(texture->depthSurface.get(), depthId, shareDepth);
    else
        RenderSurface_Create(texture->depthSurface.get(), depthId, &deviceDesc, depthFlags);
    if (!texture->depthResolveSurface.IsEmpty())
        RenderSurface_CreateResolve(texture->depthResolveSurface.get(), depthResolveId, texture->depthSurface,
                                    depthFlags);

    // 11. A stencil view the device refuses leaves the texture without one.
    RenderSurface* depthSurface = texture->depthSurface.get();
    // The view needs a depth surface with an id of its own. When a resolve surface took that id,
    // the depth surface's textureId is 0 and no view is made.
    if ((FormatFlagsOf(depth) & kFormatFlagStencil) != 0 && RenderSurface_IsCreated(depthSurface) &&
        depthSurface->textureId != 0 && d.stencilFormat != 0) {
        GraphicsDevice* device = GetGraphicsDevice();
        const uint32_t id = TakeId(&texture->stencilViewId);
        if (device == nullptr ||
            !GfxDevice_CreateStencilView(device, EngineTextureId{id}, *depthSurface, d.stencilFormat)) {
            // An earlier creation may have entered the id: a returned id
            // must not keep naming this texture.
            IdPointerMap_Remove(id, texture);
            TextureIdPool_Return(id);
            // Zero keeps step 13 from entering the returned id in the map, and makes the next
            // creation draw a new one.
            texture->stencilViewId = 0;
        }
    }
    // 12.
    for (SurfaceRef* ref : {&texture->colorResolveSurface, &texture->depthResolveSurface})
        if (!ref->IsEmpty() && !RenderSurface_IsCreated(ref->get())) ref->Reset();

    // 13.
    if (RenderSurface_IsCreated(texture->colorSurface.get()) &&
        RenderSurface_IsCreated(texture->depthSurface.get())) {
        RenderTextureMemoryStats& stats = RenderTextureMemoryStats_Get();
        ++stats.textureCount;
        // Destruction recomputes this amount from the description instead of storing it. Width and
        // height must therefore stay unchanged while surfaces exist, or the total drifts.
        stats.totalBytes += RenderTargetTexture_MemorySize(texture);
        IdPointerMap_InsertUnique(texture->textureHandle, texture);
        if (texture->depthSampleable != 0)
            IdPointerMap_InsertUnique(texture->resolvedDepthTextureId, texture);
        if (texture->stencilViewId != 0) IdPointerMap_InsertUnique(texture->stencilViewId, texture);
        if (texture->multisampleColorId != 0) IdPointerMap_InsertUnique(texture->multisampleColorId, texture);
        RegisterSurfaces(texture);
        NameSurfaces(texture);
        texture->srgbActive = srgbOn ? 1 : 0;
        Texture_UpdateTexelSize(texture, useMips);
        texture->UpdateSampler();
        // The notification comes last, when maps, names, texel size and sampler are all in place
        // for whoever is told.
        g_passServices.Call(&RenderPassServices::Texture_NotifyCreated, static_cast<TextureBase*>(texture));
        return true;
    }
    // 14. Never counted, so the statistics stay as they were; a stencil view
    // made over a depth surface that now goes is given back.
    Gfx_Report(kLogKindError, texture->instanceId,
               "The device could not create the surfaces of render texture " + NameOf(texture));
    ReleaseStencilView(texture);
    // One of the two may have succeeded, for example colour created and depth refused, so
    // everything is taken down and not just the failed half.
    TakeDown(texture);
    return false;
}

void RenderTargetTexture_DestroySurfaces(RenderTargetTexture* texture) {
    // A second call finds no surfaces and returns, so the texture is subtracted from the
    // statistics only once.
    if (!texture->HasSurfaces()) return;
    RenderTextureMemoryStats& stats = RenderTextureMemoryStats_Get();
    --stats.textureCount;
    // This has to precede TakeDown: the size is 0 once the surfaces are gone.
    stats.totalBytes -= RenderTargetTexture_MemorySize(texture);
    GraphicsDevice* device = GetGraphicsDevice();
    // The stencil view is made over the depth texture, so it is released while that texture still
    // exists.
    ReleaseStencilView(texture);
    if (SurfaceListener* listener = SurfaceListener_Get();
        listener != nullptr && device != nullptr && texture->HasListenedSurfaces()) {
        // The listener is told before TakeDown, because the query needs surfaces that are still
        // created. Resolve surfaces are not reported.
        for (const SurfaceRef* ref : {&texture->colorSurface, &texture->depthSurface})
            if (RenderSurface_IsCreated(ref->get()))
                listener->SurfaceDestroyed(GfxDevice_QuerySurface(device, *ref->get()));
    }
    TakeDown(texture);
}

// Sums bytes per block times samples times width times height; mips and slices are not part of the
// sum. For example, 1920 by 1080 at 4 bytes and 4 samples is 33,177,600 bytes of colour, and a
// 4-byte resolve surface adds 8,294,400, giving 41,472,000 before depth.
uint64_t RenderTargetTexture_MemorySize(const RenderTargetTexture* texture) {
    if (!texture->HasSurfaces()) return 0;
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    const uint64_t area = Area(texture);
    auto bytesOf = [](int32_t format) -> uint64_t {
        return TextureFormatTable_Entry(static_cast<uint32_t>(format)).blockBytes;
    };
    // Hinted surfaces on a device that keeps them memoryless, and surfaces
    // that are not the texture's own storage, take nothing.
    auto counted = [&](const RenderSurface* s) {
        if (!RenderSurface_IsCreated(s) || (s->flags & kSurfaceFlagUnshareable) != 0) return false;
        const uint8_t memoryless =
            s->sampleCount > 1 ? caps.memorylessMultisample : caps.memorylessSingleSample;
        // A transient surface is left out only if the device reports memoryless storage for its
        // kind, multisampled or single-sampled. Elsewhere it counts in full.
        return (s->flags & kSurfaceFlagTransient) == 0 || memoryless == 0;
    };
    const RenderSurface* color = texture->colorSurface.get();
    const RenderSurface* depth = texture->depthSurface.get();
    // Depth is multiplied by the colour surface's sample count, since creation gives both the same
    // number.
    const uint64_t samples = RenderSurface_IsCreated(color) ? color->sampleCount : 1;
    uint64_t total = 0;
    if (counted(color)) total += bytesOf(color->format) * color->sampleCount * area;
    if (counted(depth)) total += bytesOf(depth->format) * samples * area;
    if (RenderSurface_IsCreated(texture->colorResolveSurface.get()))
        total += bytesOf(texture->colorResolveSurface->format) * area;
    if (RenderSurface_IsCreated(texture->depthResolveSurface.get()))
        total += bytesOf(texture->depthResolveSurface->format) * area;
    return total;
}

}  // namespace orrery

namespace orrery {

namespace {

bool IsBound(const RenderTargetTexture* texture, GraphicsDevice* device) {
    const DeviceSurfaceRecord* mine[] = {texture->colorSurface.get(), texture->depthSurface.get(),
                                         texture->colorResolveSurface.get(),
                                         texture->depthResolveSurface.get()};
    auto isMine = [&](const DeviceSurfaceRecord* s) {
        // Absent resolve surfaces put nulls in the list, so an unset device target must be turned
        // away here or it would match one of them.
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
        // The rebind happens while the surfaces still exist, ahead of their destruction below.
        RenderTargets_RebindCurrent();
    }
    RenderTargetTexture_DestroySurfaces(texture);
}

// Role 0 is colour, 1 depth, 2 stencil and 3 the texture's own handle whatever it holds. A
// depth-only texture answers 0 for role 0 but its handle for role 3. Unknown roles give 0.
uint32_t RenderTargetTexture_GetIdForRole(const RenderTargetTexture* texture, int32_t role) {
    const uint32_t depthFlags = FormatFlagsOf(RenderTargetTexture_ResolveDepthFormat(texture));
    switch (role) {
        case 0:
            return texture->IsDepthOnly() ? 0 : texture->textureHandle;
        case 1:
            if ((depthFlags & kFormatFlagDepth) == 0) return 0;
            // Depth-only textures leave depthSampleable at 0 and carry their depth under
            // textureHandle, which is why that is the other answer.
            return texture->depthSampleable != 0 ? texture->resolvedDepthTextureId : texture->textureHandle;
        case 2:
            // This can be 0 even for a format with stencil, as when no stencil format was asked
            // for or the device refused the view.
            return (depthFlags & kFormatFlagStencil) != 0 ? texture->stencilViewId : 0;
        case 3:
            return texture->textureHandle;
        default:
            return 0;
    }
}

void RenderTargetTexture_GenerateMips(RenderTargetTexture* texture) {
    // The first reason that applies is kept and becomes the end of the report. A missing graphics
    // device is not reported; the call then does nothing.
    const char* refusal = nullptr;
    if (!RenderSurface_IsCreated(texture->colorSurface.get()))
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
        GfxDevice_GenerateMips(device, texture->colorSurface->nativeHandle);
}

// --- Resolves and access.


RenderTargetTexture* RenderTargetTexture_EnsureCreated(RenderTargetTexture* texture) {
    // The result can be ignored, as HasSurfaces below answers both for surfaces that were already
    // there and for ones just made.
    RenderTargetTexture_CreateSurfaces(texture);
    return texture->HasSurfaces() ? texture : nullptr;
}

DeviceSurfaceRecord* RenderTargetTexture_GetSampledColorSurface(const RenderTargetTexture* texture) {
    // There is no fallback to the multisampled colour surface: a multisampled texture made without
    // a colour resolve surface still looks only at the empty resolve holder.
    RenderSurface* s =
        texture->IsMultisampled() ? texture->colorResolveSurface.get() : texture->colorSurface.get();
    return RenderSurface_DeviceRecord(s);
}

void RenderTargetTexture_ResolveSurfaces(RenderTargetTexture* texture) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    DeviceSurfaceRecord* color = RenderSurface_DeviceRecord(texture->colorSurface.get());
    // Colour is resolved only when both ends have a device record. The depth resolve below passes
    // no source and names just the destination.
    if (DeviceSurfaceRecord* resolve = RenderSurface_DeviceRecord(texture->colorResolveSurface.get());
        resolve != nullptr && color != nullptr)
        GfxDevice_ResolveColor(device, *color, *resolve);
    if (DeviceSurfaceRecord* resolve = RenderSurface_DeviceRecord(texture->depthResolveSurface.get()))
        GfxDevice_ResolveDepth(device, nullptr, *resolve);
}

void RenderTargetTexture_ResolveInto(RenderTargetTexture* target, RenderTargetTexture* source) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || target == nullptr || source == nullptr) return;
    // Goes from colour surface to colour surface and leaves the resolve surfaces of both textures
    // out of it. If either side has no device record, nothing happens.
    DeviceSurfaceRecord* from = RenderSurface_DeviceRecord(source->colorSurface.get());
    DeviceSurfaceRecord* to = RenderSurface_DeviceRecord(target->colorSurface.get());
    if (from != nullptr && to != nullptr) GfxDevice_ResolveColor(device, *from, *to);
}

void RenderTargetTexture_ResolveUnlessBound(RenderTargetTexture* texture, const BoundSurfaceSet& set) {
    if ((set.flags & kBoundSetSkipResolves) != 0) return;
    if (GetGraphicsDeviceCapabilities().deviceKind == kDeviceKindMultiView) return;
    if (!texture->IsMultisampled()) return;
    // Creation makes no colour resolve surface under either of these flags, so there is no
    // resolved colour to bring up to date.
    if ((texture->desc.flags & (kRtFlagNoColorResolve | kRtFlagBindMultisampled)) != 0) return;
    // A texture whose colour surface is in the set is still a target, so resolving it is left for
    // later unless the set asks for bound ones too.
    if ((set.flags & kBoundSetResolveBound) == 0 && set.surfaces != nullptr) {
        const DeviceSurfaceRecord* color = RenderSurface_DeviceRecord(texture->colorSurface.get());
        for (int32_t i = 0; i < set.count; ++i)
            if (color != nullptr && set.surfaces[i] == color) return;
    }
    RenderTargetTexture_ResolveSurfaces(texture);
}

namespace {

// The surface's device record when it has a device texture to pass on.
const DeviceSurfaceRecord* WithTexture(const SurfaceRef& ref) {
    // A surface without a format is created yet has a null handle, and it yields null here so that
    // callers skip it.
    const RenderSurface* s = ref.get();
    return RenderSurface_IsCreated(s) && !s->nativeHandle.IsNull() ? s : nullptr;
}

}  // namespace

void RenderTargetTexture_SetSurfaceOption(RenderTargetTexture* texture, bool value) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || !texture->HasSurfaces()) return;
    // The value reaches only surfaces that exist now. Nothing is stored on the texture, so
    // surfaces made later do not receive it from this call.
    for (const SurfaceRef* ref : {&texture->colorSurface, &texture->colorResolveSurface})
        if (const DeviceSurfaceRecord* s = WithTexture(*ref))
            GfxDevice_SetColorSurfaceOption(device, *s, value);
    for (const SurfaceRef* ref : {&texture->depthSurface, &texture->depthResolveSurface})
        if (const DeviceSurfaceRecord* s = WithTexture(*ref))
            GfxDevice_SetDepthSurfaceOption(device, *s, value);
}

void RenderTargetTexture_SurfaceRectOp(RenderTargetTexture* texture, uint32_t mask, int32_t a, int32_t b,
                                       int32_t c, int32_t d) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || !texture->HasSurfaces()) return;
    const int32_t values[4] = {a, b, c, d};
    // Each mask bit selects one surface, and for depth surfaces one of two parts. A mask of 0x12
    // is 0x2 plus 0x10: the colour surface, then part 1 of the depth surface. Operations run in
    // table order, and bit 0x1 selects nothing.
    const struct {
        uint32_t bit;
        const SurfaceRef* ref;
        int32_t part;  // -1: colour
    } ops[] = {{0x2, &texture->colorSurface, -1},        {0x4, &texture->colorResolveSurface, -1},
               {0x8, &texture->depthSurface, 0},         {0x10, &texture->depthSurface, 1},
               {0x20, &texture->depthResolveSurface, 0}, {0x40, &texture->depthResolveSurface, 1}};
    for (const auto& op : ops) {
        const DeviceSurfaceRecord* s = (mask & op.bit) != 0 ? WithTexture(*op.ref) : nullptr;
        if (s == nullptr) continue;
        if (op.part < 0)
            GfxDevice_ColorSurfaceRectOp(device, *s, values);
        else
            GfxDevice_DepthSurfaceRectOp(device, *s, op.part, values);
    }
}

void RenderTargetTexture_SurfaceOpA(RenderTargetTexture* texture, bool color, bool depth) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || !texture->HasSurfaces()) return;
    // The colour switch covers the resolve surface as well, while the depth switch reaches the
    // depth surface alone.
    if (color)
        for (const SurfaceRef* ref : {&texture->colorSurface, &texture->colorResolveSurface})
            if (const DeviceSurfaceRecord* s = WithTexture(*ref)) GfxDevice_SurfaceOpA(device, *s);
    if (depth)
        if (const DeviceSurfaceRecord* s = WithTexture(texture->depthSurface))
            GfxDevice_SurfaceOpA(device, *s);
}

void Blit_WithDefaultScaleOffset(TextureBase* source, int32_t passIndex, RenderTargetTexture* target) {
    // Scale 1 and offset 0 take the source coordinates as they are. Being static, the arrays stay
    // valid even after this function returns.
    static constexpr float kScale[2] = {1.0f, 1.0f};
    static constexpr float kOffset[2] = {0.0f, 0.0f};
    g_passServices.Call(&RenderPassServices::Blit, target, passIndex, source, kScale, kOffset);
}

ORRERY_HOOK_SLOT(RenderPassServices, g_passServices, RenderPassServices,
                 ORRERY_HOOK_FIELD(RenderPassServices, Blit),
                 ORRERY_HOST_HOOK_FIELD(RenderPassServices, Texture_NotifyCreated,
                                        "tells a host that a render texture's surfaces were created; without it nobody is told"))

uint32_t* RenderTexture_GetSurfaceHandle(const RenderTargetTexture* texture, uint32_t* out, int32_t element) {
    // The element is only checked against the slice count, and every valid element gets the same
    // colour id. A slice count of 0 is treated as 1, so element 0 passes. In all other cases 0 is
    // written, so out is always set.
    const bool present = texture->HasSurfaces() && element >= 0 && element < std::max(texture->GetSliceCount(), 1);
    *out = present ? RenderTargetTexture_GetIdForRole(texture, 0) : 0;
    return out;
}

}  // namespace orrery
