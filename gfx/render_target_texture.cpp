/*
 * Keeps the descriptor, sampler state and identity of a render texture, and answers questions
 * about it before and after its device surfaces exist. Size and flag edits are meant to come
 * before creation: they are refused with a logged error once HasSurfaces is true. Size and mip
 * edits then pass through Texture_UpdateTexelSize, which derives texelSize and mipCount from the
 * descriptor, and Notify announces the change. Activation puts a texture in a global linked list
 * and in the id map, and the destructor takes it out of the list again. Size queries prefer what
 * the device created over what the descriptor asked for.
 */
#include "gfx/render_target_texture.h"

#include "gfx/targets/render_texture_target.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "gfx/gfx_report.h"
#include "gfx/targets/render_target_surfaces.h"
#include "gfx/targets/render_target_validate.h"
#include "gfx/textures/sampler_state.h"
#include "gfx/id_pointer_map.h"
#include "image/image_size.h"
#include "image/texture_format_table.h"
#include "objects/identity/change_notification.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"
#include "gfx/targets/size_scaler.h"
#include "gfx/textures/texture_id_pool.h"

namespace orrery {
namespace {

constexpr float kTexelSizeNumerator = 1.0f;

void Report(int32_t kind, int32_t instanceId, const std::string& message) {
    Gfx_Report(kind, instanceId, message);
}

std::string NameOf(const RenderTargetTexture* texture) { return Gfx_ObjectName(texture); }

// Refuses an edit once a surface exists; true when refused.
bool RefusedAfterCreation(RenderTargetTexture* texture, const char* what) {
    if (!texture->HasSurfaces()) return false;
    Report(kLogKindError, texture->instanceId,
           std::string("Setting ") + what + " of render texture " + NameOf(texture) +
               " is not supported after its surfaces were created; release them first");
    return true;
}

// Sizes come from scripts too: a negative one is refused.
bool RefusedNegative(RenderTargetTexture* texture, int32_t value, const char* what) {
    if (value >= 0) return false;
    Report(kLogKindError, texture->instanceId,
           std::string("Render texture ") + NameOf(texture) + " cannot take a negative " + what + " (" +
               std::to_string(value) + ")");
    return true;
}

void Notify(RenderTargetTexture* texture) {
    // A texture with instance id 0 is edited silently, as is every texture while change tracking
    // is off.
    if (texture->instanceId != 0 && ChangeTrackingEnabled != 0) ChangeNotify_Fire(texture);
}

bool Mipmapped(const RenderTargetTexture* texture) { return (texture->desc.flags & kRtFlagMipmapped) != 0; }

// The common flag setter: equal bit nothing, refused after creation, else set
// or cleared, and the change announced.
void SetFlag(RenderTargetTexture* texture, uint32_t bit, bool value, const char* what) {
    // The equality test comes before the refusal, so setting a flag to the value it already has on
    // a created texture logs no error and sends no notice.
    if (((texture->desc.flags & bit) != 0) == value) return;
    if (RefusedAfterCreation(texture, what)) return;
    texture->desc.flags = value ? texture->desc.flags | bit : texture->desc.flags & ~bit;
    Notify(texture);
}

// Equal value nothing, refused after creation, else stored and announced.
template <class T>
void SetField(RenderTargetTexture* texture, T* field, T value, const char* what) {
    if (*field == value) return;
    if (RefusedAfterCreation(texture, what)) return;
    *field = value;
    Notify(texture);
}

uint32_t DeviceDefaultDepthFormat() { return GetGraphicsDeviceCapabilities().defaultDepthFormat; }

DeviceCapabilities CurrentCapabilities() { return GetGraphicsDeviceCapabilities(); }

// Gives the index of the highest set bit by counting shifts: 256 gives 8, 1 gives 0, and 0 gives
// -1 because the loop does not run.
int32_t HighestBit(uint32_t value) {
    int32_t bit = -1;
    while (value != 0) {
        value >>= 1;
        ++bit;
    }
    return bit;
}

}  // namespace

ORRERY_ENGINE_CLASS_NAMED(RenderTargetTexture, "RenderTexture", TextureBase_Class(), 3073, kClassStored)

RenderTargetTextureDesc RenderTargetTextureDesc_Default() {
    RenderTargetTextureDesc desc;
    // The device is asked on each call, so the default depth format follows the capabilities of
    // the current graphics device.
    desc.depthFormat = static_cast<int32_t>(DeviceDefaultDepthFormat());
    return desc;
}

RenderTargetTexture::RenderTargetTexture(uint16_t label) : TextureBase(label) {
    listOwner = this;
    // Both surface objects are made here and point back to this texture through owner. They stand
    // for device surfaces only once RenderSurface_IsCreated says so, which is why the rest of the
    // code asks that before using them.
    SurfaceRef_CreateNew(&colorSurface);
    SurfaceRef_CreateNew(&depthSurface);
    colorSurface->owner = this;
    depthSurface->owner = this;
    // Starts out referring to the same surface as colorSurface.
    SurfaceRef_Assign(&retainedSurface, colorSurface);
    sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = 1;
    // An id that is already set by the time the base constructor has run is kept; taking another
    // would lose it. The second id is for the sampleable depth surface, which UpdateSampler
    // recognises by it.
    if (textureHandle == 0) textureHandle = TextureIdPool_Take();
    resolvedDepthTextureId = TextureIdPool_Take();
}

// The target part and the surfaces are released while the texture's members are still intact, and
// the texture leaves the global list before its memory can go away, so a list walk does not reach
// a dead object.
RenderTargetTexture::~RenderTargetTexture() {
    RenderTargetTexture_ReleaseTargetPart(this);
    RenderTargetTexture_DestroySurfaces(this);
    RenderTargetTexture_Unlink(this);
    for (uint32_t id : {resolvedDepthTextureId, stencilViewId, multisampleColorId}) {
        if (id == 0) continue;
        // The map entry goes before the id returns to the pool. In the other order, an id handed
        // out again could still lead to this texture.
        IdPointerMap_Remove(id, this);
        TextureIdPool_Return(id);
    }
    DeviceBackedObject_Destroy(this);
}

bool RenderTargetFormats_IsDepthOnly(int32_t colorFormat, int32_t depthFormat) {
    // Colour format 0 means no colour surface, so a texture is depth-only when it has none and its
    // depth format is a depth one.
    return colorFormat == 0 && TextureFormat_IsDepth(static_cast<uint32_t>(depthFormat));
}

bool RenderTargetTexture::IsDepthOnly() const {
    return RenderTargetFormats_IsDepthOnly(desc.colorFormat, desc.depthFormat);
}

int32_t RenderTargetTexture::GetSliceCount() const {
    // Dimensions 3, 5 and 6 take their slice count from volumeDepth, and dimension 4 has six fixed
    // slices whatever volumeDepth holds. The remaining dimensions have one.
    switch (desc.dimension) {
        case 3:
        case 5:
        case 6:
            return desc.volumeDepth;
        case 4:
            return 6;
        default:
            return 1;
    }
}

namespace {

// Filtering needs capability bit 1 of the sampled format; a depth-only
// texture compared in the shader asks the depth-sampling byte instead.
bool Filterable(const RenderTargetTexture* texture, const DeviceCapabilities& caps, int32_t format) {
    if (texture->IsDepthOnly() && texture->desc.depthSamplingMode == 0) return caps.depthSamplingModes != 0;
    // The cast turns a negative format into a large number, so the one comparison catches both
    // ends of the range and falls back to entry 0.
    const uint32_t code = static_cast<uint32_t>(format);
    return (caps.formatCaps[code < kTextureFormatCount ? code : 0] & 2u) != 0;
}

}  // namespace

// Pushes the sampler state to the device for the main surface and, if depth can be sampled, for
// the surface carrying the second id. Before creation it returns at once, so setters may call it
// at any time.
void RenderTargetTexture::UpdateSampler() {
    const RenderSurface* main = mainSurface.get();
    if (!HasSurfaces() || !RenderSurface_IsCreated(main)) return;
    // Works on a copy, so the limits applied below reach the device while the stored sampler keeps
    // the requested values.
    SamplerSettings6 settings = sampler;
    if (IsDepthOnly() || depthSampleable != 0 || HasListenedSurfaces()) settings.samplerLevel = 0;
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    if (!Filterable(this, caps, main->format)) settings.filterMode = 0;
    // A power of two shares no bits with the number below it: 256 & 255 is 0, while 100 & 99 is
    // 96. One odd side is enough to set npot.
    const bool npot = (desc.width & (desc.width - 1)) != 0 || (desc.height & (desc.height - 1)) != 0;
    const int32_t remap = GlobalColorSpace() == kColorSpaceLinear ? srgbActive : 0;
    const uint8_t mips = mipCount > 1 ? 1 : 0;
    Texture_ApplySamplerStateCurrentDevice(settings, main->nativeHandle, desc.dimension, mips, remap,
                                           desc.depthSamplingMode, npot ? 1 : 0);
    if (depthSampleable == 0) return;
    // The sampleable depth surface carries the second id.
    for (const SurfaceRef* ref : {&depthResolveSurface, &depthSurface}) {
        const RenderSurface* s = ref->get();
        if (!RenderSurface_IsCreated(s) || s->textureId != resolvedDepthTextureId || s == main) continue;
        Texture_ApplySamplerStateCurrentDevice(settings, s->nativeHandle, desc.dimension, mips, 0,
                                               desc.depthSamplingMode, npot ? 1 : 0);
        return;
    }
}

RenderTargetTexture* RenderTargetTexture_Construct(void* memory, uint16_t label) {
    return new (memory) RenderTargetTexture(label);
}

EngineObject* RenderTargetTexture_Create(uint16_t label, int /*mode*/) {
    // The destructor does not free this block, so whoever destroys the object must also release
    // the memory under the same label.
    void* memory = MemoryLabel_Allocate(sizeof(RenderTargetTexture), 8, label, __FILE__, 15);
    return RenderTargetTexture_Construct(memory, label);
}

// --- Editing.

void RenderTargetTexture_SetWidth(RenderTargetTexture* texture, int32_t width) {
    // Unlike SetField, this has no test for an equal value: repeating the current width on a
    // created texture is still refused, and before creation it still sends a notice. A width of 0
    // is accepted.
    if (RefusedAfterCreation(texture, "the width") || RefusedNegative(texture, width, "width")) return;
    texture->desc.width = width;
    Texture_UpdateTexelSize(texture, Mipmapped(texture));
    Notify(texture);
}

void RenderTargetTexture_SetHeight(RenderTargetTexture* texture, int32_t height) {
    if (RefusedAfterCreation(texture, "the height") || RefusedNegative(texture, height, "height")) return;
    texture->desc.height = height;
    Texture_UpdateTexelSize(texture, Mipmapped(texture));
    Notify(texture);
}

void RenderTargetTexture_SetMipCount(RenderTargetTexture* texture, int32_t mipCount) {
    if (RefusedAfterCreation(texture, "the mip count")) return;
    // Zero is stored as -1, which Texture_UpdateTexelSize reads as no limit. A stored 0 would cap
    // the chain at zero levels.
    texture->desc.mipCount = mipCount == 0 ? -1 : mipCount;
    Texture_UpdateTexelSize(texture, Mipmapped(texture));
    Notify(texture);
}

void RenderTargetTexture_SetMipmapped(RenderTargetTexture* texture, bool mipmapped) {
    if (RefusedAfterCreation(texture, "the mip flag")) return;
    texture->desc.flags =
        mipmapped ? texture->desc.flags | kRtFlagMipmapped : texture->desc.flags & ~kRtFlagMipmapped;
    Texture_UpdateTexelSize(texture, mipmapped);
    Notify(texture);
}

void RenderTargetTexture_SetSampleCount(RenderTargetTexture* texture, int32_t sampleCount) {
    // The range is checked before SetField, so a bad count is reported even when it equals the
    // stored one. There is no upper limit here; RenderTargetTextureDesc_Sanitize caps it at 32.
    if (sampleCount < 1) {
        Report(kLogKindError, texture->instanceId,
               "Render texture sample count must be at least 1, not " + std::to_string(sampleCount));
        return;
    }
    SetField(texture, &texture->desc.sampleCount, sampleCount, "the sample count");
}

void RenderTargetTexture_SetVolumeDepth(RenderTargetTexture* texture, int32_t volumeDepth) {
    if (RefusedNegative(texture, volumeDepth, "volume depth")) return;
    SetField(texture, &texture->desc.volumeDepth, volumeDepth, "the volume depth");
}

void RenderTargetTexture_SetColorFormat(RenderTargetTexture* texture, int32_t format) {
    const uint32_t code = static_cast<uint32_t>(format);
    // A negative format becomes a large unsigned code and fails the first test, so the later table
    // lookups see codes within range.
    if (code >= kTextureFormatCount || (code >= 142 && code <= 144)) {
        Report(kLogKindError, 0, "Invalid render texture colour format " + std::to_string(format));
        return;
    }
    if (TextureFormat_IsDepthOrStencil(code)) {
        Report(kLogKindError, 0,
               std::string("A depth or stencil format (") + TextureFormatName(code) + ", " +
                   std::to_string(format) + ") cannot be a render texture colour format");
        return;
    }
    // Here the refusal precedes the equality test, so even the current format logs an error once
    // surfaces exist.
    if (RefusedAfterCreation(texture, "the colour format")) return;
    if (texture->desc.colorFormat == format) return;
    texture->desc.colorFormat = format;
    Notify(texture);
}

void RenderTargetTexture_SetDepthFormat(RenderTargetTexture* texture, int32_t format) {
    const uint32_t code = static_cast<uint32_t>(format);
    // Zero skips the format checks because it means no depth surface.
    if (format != 0 && (code >= kTextureFormatCount || !TextureFormat_IsDepthOrStencil(code))) {
        Report(kLogKindError, 0, "Format " + std::to_string(format) + " is not a depth or stencil format");
        return;
    }
    SetField(texture, &texture->desc.depthFormat, format, "the depth format");
}

void RenderTargetTexture_SetDimension(RenderTargetTexture* texture, int32_t dimension) {
    if (dimension < 2 || dimension > 6) {
        Report(kLogKindError, texture->instanceId,
               "Invalid dimension " + std::to_string(dimension) + " for render texture " + NameOf(texture));
        return;
    }
    SetField(texture, &texture->desc.dimension, dimension, "the dimension");
}

void RenderTargetTexture_SetDepthSamplingMode(RenderTargetTexture* texture, int32_t mode) {
    if (texture->desc.depthSamplingMode == mode) return;
    // This mode may change after creation, unlike the fields set through SetField, unless the
    // depth surface was made without sampling. The new mode then reaches the device through
    // UpdateSampler at the end.
    if (texture->HasSurfaces() && texture->desc.depthSamplingMode == kDepthSamplingNone) {
        Report(kLogKindWarning, texture->instanceId,
               "The depth surface of render texture " + NameOf(texture) +
                   " was created unsampled; its depth sampling mode cannot change until it is released");
        return;
    }
    texture->desc.depthSamplingMode = mode;
    Notify(texture);
    texture->UpdateSampler();
}

void RenderTargetTexture_SetUsageMode(RenderTargetTexture* texture, int32_t mode) {
    SetField(texture, &texture->desc.usageMode, mode, "the usage mode");
}

void RenderTargetTexture_SetSurfaceHintMask(RenderTargetTexture* texture, uint32_t mask) {
    SetField(texture, &texture->desc.surfaceHintMask, mask, "the surface hints");
}

void RenderTargetTexture_SetDescFlagBit1(RenderTargetTexture* texture, bool value) {
    SetFlag(texture, kRtFlagAutoMips, value, "automatic mip generation");
}

void RenderTargetTexture_SetDescFlagBit2(RenderTargetTexture* texture, bool value) {
    // One notice for the flag and the format variant together.
    const RenderTargetTextureDesc before = texture->desc;
    if (((before.flags & kRtFlagSrgb) != 0) != value && !RefusedAfterCreation(texture, "sRGB reads"))
        texture->desc.flags = value ? before.flags | kRtFlagSrgb : before.flags & ~kRtFlagSrgb;
    // The related format is looked up even when the flag already has the wanted value.
    // RenderTargetTexture_SetDesc relies on this: its copy has already set the flag, and this call
    // still picks the matching colour format.
    const TextureFormatDescriptor& entry =
        TextureFormatTable_Entry(static_cast<uint32_t>(texture->desc.colorFormat));
    texture->desc.colorFormat = static_cast<int32_t>(value ? entry.relatedFormatA : entry.relatedFormatB);
    if (texture->desc.flags != before.flags || texture->desc.colorFormat != before.colorFormat) Notify(texture);
}

void RenderTargetTexture_SetFlagBit3(RenderTargetTexture* texture) {
    // This flag can be set but not cleared through this function.
    if ((texture->desc.flags & kRtFlagBit3) != 0) return;
    if (RefusedAfterCreation(texture, "flag 0x8")) return;
    texture->desc.flags |= kRtFlagBit3;
    Notify(texture);
}

void RenderTargetTexture_SetRandomWrite(RenderTargetTexture* texture, bool value) {
    SetFlag(texture, kRtFlagRandomWrite, value, "random write");
}

void RenderTargetTexture_SetFlagBit10(RenderTargetTexture* texture, bool value) {
    SetFlag(texture, kRtFlagBit10, value, "flag 0x400");
}

void RenderTargetTexture_SetBindMultisampled(RenderTargetTexture* texture, bool value) {
    // The dimension is tested only when switching on, so the flag can be cleared whatever the
    // dimension is.
    if (value && texture->desc.dimension != 2 && texture->desc.dimension != 5) {
        Report(kLogKindError, texture->instanceId,
               "Render texture " + NameOf(texture) + " of dimension " +
                   std::to_string(texture->desc.dimension) +
                   " cannot bind its multi-sampled surfaces; only 2D and 2D array textures can");
        return;
    }
    SetFlag(texture, kRtFlagBindMultisampled, value, "multi-sampled binding");
}

void RenderTargetTexture_SetFlagBit14(RenderTargetTexture* texture, bool value) {
    SetFlag(texture, kRtFlagBit14, value, "flag 0x4000");
}

void RenderTargetTexture_SetFlagBit16(RenderTargetTexture* texture, bool value) {
    SetFlag(texture, kRtFlagBit16, value, "flag 0x10000");
}

void RenderTargetTexture_SetFlagBit17(RenderTargetTexture* texture, bool value) {
    SetFlag(texture, kRtFlagBit17, value, "flag 0x20000");
}

void RenderTargetTexture_SetUsageOptions(RenderTargetTexture* texture, bool color, bool depth) {
    // The two options are stored separately, so changing both can send two notices.
    SetField(texture, &texture->colorUsageOption, static_cast<uint8_t>(color), "the colour usage option");
    SetField(texture, &texture->depthUsageOption, static_cast<uint8_t>(depth), "the depth usage option");
}

void RenderTargetTexture_SetDesc(RenderTargetTexture* texture, const RenderTargetTextureDesc& desc) {
    if (RefusedAfterCreation(texture, "the descriptor")) return;
    // The copy also carries over the fields that have no setter call below, such as usageMode,
    // volumeDepth and surfaceHintMask.
    texture->desc = desc;
    // With the copy in place, setters that skip equal values do nothing. The width, height, mip
    // flag and mip count setters still run their updates and can each send a notice, so listeners
    // must expect several for one call.
    RenderTargetTexture_SetWidth(texture, desc.width);
    RenderTargetTexture_SetHeight(texture, desc.height);
    RenderTargetTexture_SetColorFormat(texture, desc.colorFormat);
    RenderTargetTexture_SetDepthFormat(texture, desc.depthFormat);
    RenderTargetTexture_SetMipmapped(texture, (desc.flags & kRtFlagMipmapped) != 0);
    RenderTargetTexture_SetMipCount(texture, desc.mipCount);
    RenderTargetTexture_SetDescFlagBit2(texture, (desc.flags & kRtFlagSrgb) != 0);
    texture->desc.flags =
        (texture->desc.flags & ~kRtFlagNoDepthResolve) | (desc.flags & kRtFlagNoDepthResolve);
    RenderTargetTexture_SetFlagBit10(texture, (desc.flags & kRtFlagBit10) != 0);
    RenderTargetTexture_SetFlagBit17(texture, (desc.flags & kRtFlagBit17) != 0);
    RenderTargetTexture_SetSampleCount(texture, desc.sampleCount);
    RenderTargetTexture_SetBindMultisampled(texture, (desc.flags & kRtFlagBindMultisampled) != 0);
    RenderTargetTexture_SetDepthSamplingMode(texture, desc.depthSamplingMode);
    RenderTargetTexture_SetDimension(texture, desc.dimension);
    RenderTargetTexture_SetFlagBit14(texture, (desc.flags & kRtFlagBit14) != 0);
}

void RenderTargetTexture_ResetDefaults(RenderTargetTexture* texture) {
    RenderTargetTextureDesc& d = texture->desc;
    d = RenderTargetTextureDesc_Default();
    // Zero means unset here, and RenderTargetTextureDesc_Sanitize later raises each of these to 1.
    // No notice is sent, and texelSize and mipCount are left as they were.
    d.width = d.height = d.sampleCount = d.volumeDepth = 0;
    texture->sampler.filterMode = 1;
    texture->sampler.samplerLevel = 1;
    texture->sampler.mipBias = 0.0f;
    texture->sampler.addressModeU = texture->sampler.addressModeV = texture->sampler.addressModeW = 1;
}

// --- Reading.

namespace {

// The live size of a surface-sized texture is what the device created; a
// size-scaled one maps its descriptor size through the scaling service.
int32_t LiveSize(const RenderTargetTexture* texture, int axis) {
    if (texture->IsSurfaceSized()) {
        // The colour surface is preferred and depth stands in when there is none, as for a
        // depth-only texture. If neither is created, the descriptor size below is used.
        const RenderSurface* s = RenderSurface_IsCreated(texture->colorSurface.get())
                                     ? texture->colorSurface.get()
                                     : texture->depthSurface.get();
        if (RenderSurface_IsCreated(s)) return axis == 0 ? s->width : s->height;
    }
    const int32_t size = axis == 0 ? texture->desc.width : texture->desc.height;
    return texture->IsSizeScaled() ? SizeScaler_Apply(texture, size, axis) : size;
}

}  // namespace

int32_t RenderTargetTexture_GetWidth(const RenderTargetTexture* texture) { return LiveSize(texture, 0); }

int32_t RenderTargetTexture_GetHeight(const RenderTargetTexture* texture) { return LiveSize(texture, 1); }

void RenderTargetTexture_GetInfo(TextureDrawInfo* out, const RenderTargetTexture* texture) {
    *out = TextureDrawInfo{};
    if (texture == nullptr) return;
    // The texture's sRGB state counts only in the linear colour space; this one result sets both
    // srgbActive and the last decode value.
    const bool srgb = GlobalColorSpace() == kColorSpaceLinear && texture->srgbActive != 0;
    uint32_t id = 0;
    out->textureId = *texture->TextureId(&id);
    out->dimension = texture->desc.dimension;
    out->mipCount = texture->mipCount;
    out->srgbActive = srgb ? 1 : 0;
    out->readyForRendering = texture->IsReadyForRendering() ? 1 : 0;
    out->texelWidth = texture->texelSize[0];
    out->texelHeight = texture->texelSize[1];
    out->width = float(RenderTargetTexture_GetWidth(texture));
    out->height = float(RenderTargetTexture_GetHeight(texture));
    // Render textures hold plain colour: no range multiplier, linear exponent.
    out->decode[0] = 1.0f;
    out->decode[1] = 1.0f;
    out->decode[3] = srgb ? 1.0f : 0.0f;
}

bool RenderTargetTexture_GetSurfaceHintBit(const RenderTargetTexture* texture) {
    // Hint bit 2 speaks for depth-only textures and bit 1 for the others.
    const uint32_t bit = texture->IsDepthOnly() ? 2u : 1u;
    return (texture->desc.surfaceHintMask & bit) != 0;
}

uint32_t* RenderTargetTexture::TextureId(uint32_t* out) const {
    *out = textureHandle;
    return out;
}

int32_t RenderTargetTexture::GetWidth() const { return RenderTargetTexture_GetWidth(this); }

int32_t RenderTargetTexture::GetHeight() const { return RenderTargetTexture_GetHeight(this); }

DeviceSurfaceRecord* RenderTargetTexture::GetColorDeviceSurface() const {
    return RenderSurface_DeviceRecord(colorSurface.get());
}

DeviceSurfaceRecord* RenderTargetTexture::GetDepthDeviceSurface() const {
    return RenderSurface_DeviceRecord(depthSurface.get());
}

bool RenderTargetTexture::IsFlagBit7Active() const { return RenderTargetTexture_IsFlagBit7Active(this); }

bool RenderTargetTexture::IsFlagBit10Active() const { return RenderTargetTexture_IsFlagBit10Active(this); }

bool RenderTargetTexture::IsFlagBit17Active() const { return RenderTargetTexture_IsFlagBit17Active(this); }

int32_t RenderTargetTexture::GetResolvedColorFormat() const {
    return RenderTargetTexture_ResolveColorFormat(this, true);
}

int32_t RenderTargetTexture::GetMainFormat() const {
    // Uses the resolved formats rather than the descriptor's, so the answer reflects the formats
    // after resolution and can differ from IsDepthOnly.
    const int32_t depth = RenderTargetTexture_ResolveDepthFormat(this);
    const int32_t color = GetResolvedColorFormat();
    return RenderTargetFormats_IsDepthOnly(color, depth) ? depth : color;
}

bool RenderTargetTexture::Create() { return RenderTargetTexture_CreateSurfaces(this); }

bool RenderTargetTexture_IsFlagBit7Active(const RenderTargetTexture* texture) {
    // This capability is a switch-off, so the flag works unless the device disables it. Bits 10
    // and 17 are the reverse and need the device to enable them.
    return (texture->desc.flags & 0x80u) != 0 && CurrentCapabilities().flagBit7Disabled == 0;
}

bool RenderTargetTexture_IsFlagBit10Active(const RenderTargetTexture* texture) {
    return (texture->desc.flags & kRtFlagBit10) != 0 && CurrentCapabilities().flagBit10And17Enabled != 0;
}

bool RenderTargetTexture_IsFlagBit17Active(const RenderTargetTexture* texture) {
    return (texture->desc.flags & kRtFlagBit17) != 0 && CurrentCapabilities().flagBit10And17Enabled != 0;
}

void RenderTargetTexture_ReadRegion(RenderTargetTexture* texture, int32_t x, int32_t y, int32_t width,
                                    int32_t height) {
    // Creation comes first because the read below takes its surfaces from the texture.
    RenderTargetTexture_CreateSurfaces(texture);
    // In 64 bits: script-given extents must not wrap.
    int64_t x0 = x, y0 = y, w = width, h = height;
    // Cutting off the part left of the origin shortens the width by the same amount: x -10 with
    // width 50 becomes x 0 with width 40. The y axis works alike.
    if (x0 < 0) {
        w += x0;
        x0 = 0;
    }
    if (y0 < 0) {
        h += y0;
        y0 = 0;
    }
    w = std::min<int64_t>(w, texture->desc.width);
    h = std::min<int64_t>(h, texture->desc.height);
    // A region wholly before the origin ends up with a negative extent, which is passed on as 0: x
    // -10 with width 4 gives -6, then 0.
    RenderSurface_ReadRegion(RenderTargetTexture_GetSampledColorSurface(texture),
                             RenderSurface_DeviceRecord(texture->depthSurface.get()),
                             static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                             static_cast<int32_t>(std::max<int64_t>(w, 0)),
                             static_cast<int32_t>(std::max<int64_t>(h, 0)));
}

uint64_t RenderTargetTexture_QueryMainSurface(const RenderTargetTexture* texture) {
    // Takes the depth resolve surface first, then a depth surface that has a native handle, and
    // otherwise the colour surface. With no device or no created surface the result is 0.
    const RenderSurface* s = texture->depthResolveSurface.get();
    if (!RenderSurface_IsCreated(s)) {
        s = texture->depthSurface.get();
        if (!RenderSurface_IsCreated(s) || s->nativeHandle.IsNull()) s = texture->colorSurface.get();
    }
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || !RenderSurface_IsCreated(s)) return 0;
    return GfxDevice_QuerySurface(device, *s);
}

// --- Maintenance.

void Texture_UpdateTexelSize(RenderTargetTexture* texture, bool mipmapped) {
    // The single level is set before the size test, so a texture with a zero side has one level.
    // Its texelSize keeps the previous value, which avoids dividing by zero.
    texture->mipCount = 1;
    const int32_t width = texture->desc.width;
    const int32_t height = texture->desc.height;
    if (width == 0 || height == 0) return;
    texture->texelSize[0] = kTexelSizeNumerator / static_cast<float>(width);
    texture->texelSize[1] = kTexelSizeNumerator / static_cast<float>(height);
    if (mipmapped) {
        // Negative sizes have no chain: they keep one level.
        const uint32_t larger = static_cast<uint32_t>(std::max({width, height, 0}));
        // The chain runs from the larger side down to 1: 256 by 100 gives 1 + 8 = 9 levels. The
        // outer max covers a larger side of 0, where HighestBit returns -1.
        texture->mipCount = std::max(1, 1 + HighestBit(larger));
    }
    // A descriptor count caps the chain and does not extend it: 9 levels with a count of 4 give 4,
    // with 20 they stay 9, and -1 leaves them alone.
    if (texture->desc.mipCount >= 0) texture->mipCount = std::min(texture->mipCount, texture->desc.mipCount);
}

void RenderTargetTextureDesc_Sanitize(RenderTargetTextureDesc* desc) {
    desc->width = std::max(desc->width, 1);
    desc->height = std::max(desc->height, 1);
    desc->volumeDepth = std::max(desc->volumeDepth, 1);
    desc->sampleCount = std::clamp(desc->sampleCount, 1, 32);
    if (RenderTargetFormats_IsDepthOnly(desc->colorFormat, desc->depthFormat))
        desc->flags &= ~kRtFlagMipmapped;
    // Runs after the width was raised to at least 1, so the copied height is valid too.
    if (desc->dimension == 4) desc->height = desc->width;
    if (desc->mipCount == 0) desc->mipCount = -1;
    if (desc->dimension == 3) desc->depthFormat = 0;
}

void RenderTargetTexture_Sanitize(RenderTargetTexture* texture) {
    texture->sampler.filterMode = std::clamp(texture->sampler.filterMode, 0, 2);
    for (int32_t* mode :
         {&texture->sampler.addressModeU, &texture->sampler.addressModeV, &texture->sampler.addressModeW})
        *mode = std::clamp(*mode, 0, 3);
    // The descriptor comes before the test below, because sanitizing removes the depth format of
    // dimension 3 and so can decide which branch is taken.
    RenderTargetTextureDesc_Sanitize(&texture->desc);
    if (texture->desc.colorFormat != 0 && texture->desc.depthFormat == 0) {
        texture->desc.depthSamplingMode = kDepthSamplingNone;
    } else if (texture->sampler.samplerLevel != 0) {
        // Textures that have depth, or no colour, keep sampler level 0. The value is corrected
        // once, so a second call finds it at 0 and sends no further notice.
        texture->sampler.samplerLevel = 0;
        texture->UpdateSampler();
        Notify(texture);
    }
}

// --- The global list.

namespace {
// Head of a doubly linked list threaded through the textures' own listPrev and listNext, so
// linking needs no allocation. The head has a null listPrev.
RenderTargetTexture* g_listHead = nullptr;
}  // namespace

RenderTargetTexture* g_builtinDefaultRenderTexture = nullptr;

RenderTargetTexture* RenderTargetTextureList_First() { return g_listHead; }

int32_t RenderTexture_GlobalQuery() {
    int32_t count = 0;
    for (const RenderTargetTexture* t = g_listHead; t != nullptr; t = t->listNext) ++count;
    return count;
}

void RenderTargetTexture_Unlink(RenderTargetTexture* texture) {
    // No predecessor and not being the head means the texture is not linked. This makes a repeated
    // call harmless, and the destructor and LinkGlobal depend on that.
    if (texture->listPrev == nullptr && g_listHead != texture) return;
    if (texture->listPrev != nullptr)
        texture->listPrev->listNext = texture->listNext;
    else
        g_listHead = texture->listNext;
    if (texture->listNext != nullptr) texture->listNext->listPrev = texture->listPrev;
    texture->listPrev = texture->listNext = nullptr;
}

void RenderTargetTexture_LinkGlobal(RenderTargetTexture* texture) {
    // Unlinking first moves an already linked texture to the front instead of entering it twice,
    // and leaves listPrev null as the head requires.
    RenderTargetTexture_Unlink(texture);
    texture->listNext = g_listHead;
    if (g_listHead != nullptr) g_listHead->listPrev = texture;
    g_listHead = texture;
    Texture_UpdateTexelSize(texture, Mipmapped(texture));
}

void RenderTargetTexture_Activate(RenderTargetTexture* texture) {
    // The built-in default texture stays out of the list and so out of RenderTexture_GlobalQuery's
    // count, but it still gets its texel size and its entry in the id map.
    if (texture != g_builtinDefaultRenderTexture) RenderTargetTexture_LinkGlobal(texture);
    Texture_UpdateTexelSize(texture, Mipmapped(texture));
    IdPointerMap_InsertUnique(texture->textureHandle, texture);
}

// --- Surfaces (creation: gfx/targets/render_target_surfaces.cpp).

bool RenderTargetTexture_NeedsResolve(const RenderTargetTexture* texture) {
    return RenderSurface_IsCreated(texture->colorResolveSurface.get());
}

// Copies pixel data into mip level 0 of the colour surface. Bad arguments give false without a log
// entry, so the caller must check the result.
bool RenderTargetTexture_Upload(RenderTargetTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                const void* data, uint64_t size) {
    const RenderSurface* surface = texture != nullptr ? RenderTexture_GetColorSurface(texture) : nullptr;
    GraphicsDevice* device = GetGraphicsDevice();
    if (surface == nullptr || surface->nativeHandle.IsNull() || device == nullptr || data == nullptr) return false;
    // The sums are made in 64 bits, since x near the 32-bit maximum plus a width would overflow
    // and could pass the test.
    if (x < 0 || y < 0 || width < 1 || height < 1 || int64_t(x) + width > surface->desc.width ||
        int64_t(y) + height > surface->desc.height)
        return false;
    const uint64_t needed = ComputeImageByteSize(width, height, surface->desc.format);
    // A computed size of 0 is refused as well. A buffer larger than needed is accepted, but just
    // the needed byte count goes to the device.
    if (needed == 0 || size < needed) return false;
    const DeviceBox box{x, y, 0, width, height, 1};
    return device->UpdateTexture(surface->nativeHandle, 0, box, data, needed);
}

}  // namespace orrery
