// A render texture: a texture whose pixels the device produces. Its shape is
// one descriptor, editable until surfaces exist; from then on every setter
// refuses the change and reports an error naming the texture. The surfaces
// themselves: a colour and a depth surface, and for a multi-sampled texture
// the colour and depth resolve surfaces.
//
//   RenderTargetTexture* rt = RenderTargetTexture_Construct(memory, label);
//   RenderTargetTexture_SetWidth(rt, 512);
//   RenderTargetTexture_SetMipmapped(rt, true);   // mipCount follows
//   RenderTargetTexture_CreateSurfaces(rt);       // edits are refused now
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/device/graphics_device.h"
#include "gfx/device/render_surface.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/texture_base.h"

namespace orrery {

// Descriptor flag bits.
inline constexpr uint32_t kRtFlagMipmapped = 1u << 0;
inline constexpr uint32_t kRtFlagAutoMips = 1u << 1;
inline constexpr uint32_t kRtFlagSrgb = 1u << 2;
inline constexpr uint32_t kRtFlagBit3 = 1u << 3;
inline constexpr uint32_t kRtFlagRandomWrite = 1u << 4;
inline constexpr uint32_t kRtFlagScriptCreated = 1u << 5;  // made for a script's wrapper
inline constexpr uint32_t kRtFlagNoColorResolve = 1u << 8;
inline constexpr uint32_t kRtFlagNoDepthResolve = 1u << 9;
inline constexpr uint32_t kRtFlagBit10 = 1u << 10;
inline constexpr uint32_t kRtFlagBindMultisampled = 1u << 11;
inline constexpr uint32_t kRtFlagSampleableDepth = 1u << 12;
inline constexpr uint32_t kRtFlagNoFormatFallback = 1u << 13;
inline constexpr uint32_t kRtFlagBit14 = 1u << 14;
inline constexpr uint32_t kRtFlagBit16 = 1u << 16;
inline constexpr uint32_t kRtFlagBit17 = 1u << 17;

inline constexpr int32_t kDepthSamplingNone = 2;  // the depth surface is not sampled

// The shape of a render texture, thirteen 32-bit fields as callers pass it.
struct RenderTargetTextureDesc {
    int32_t width = 256;
    int32_t height = 256;  // cube textures use the width
    int32_t sampleCount = 1;
    int32_t volumeDepth = 1;  // 3D depth; array slices; six per cube of a cube array
    int32_t mipCount = -1;    // -1: the full chain
    int32_t colorFormat = 8;  // texture format code; 0: depth only
    int32_t stencilFormat = 0;
    int32_t depthFormat = 0;  // texture format code; 0: no depth
    int32_t dimension = 2;    // 2 2D, 3 3D, 4 cube, 5 2D array, 6 cube array
    int32_t depthSamplingMode = kDepthSamplingNone;
    int32_t usageMode = 0;
    uint32_t flags = 0x82;
    uint32_t surfaceHintMask = 0;
};
static_assert(sizeof(RenderTargetTextureDesc) == 52);
static_assert(offsetof(RenderTargetTextureDesc, colorFormat) == 20);
static_assert(offsetof(RenderTargetTextureDesc, depthFormat) == 28);
static_assert(offsetof(RenderTargetTextureDesc, surfaceHintMask) == 48);

// The descriptor of a new render texture: the defaults above with the
// device's default depth format.
RenderTargetTextureDesc RenderTargetTextureDesc_Default();

// What surface code asks of a render target's shape, as a second interface
// of the render texture (its own virtual table inside the object), so code
// that only needs the shape does not depend on the texture class.
class RenderTargetDescriptor {
public:
    // Writes the texture id to `out` and returns `out`.
    virtual uint32_t* TextureId(uint32_t* out) const = 0;
    // The live size (surface-sized or size-scaled where that applies).
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int32_t GetVolumeDepth() const = 0;
    virtual int32_t GetSampleCount() const = 0;
    // Sizes pass through the size-scaling service; surfaces get flag 0x100.
    virtual bool IsSizeScaled() const = 0;
    // The live size is the created surface's; surfaces get flag 0x100000.
    virtual bool IsSurfaceSized() const = 0;
    virtual bool IsMultisampled() const = 0;
    // Both surfaces get flag 0x800; no anisotropy; the surface listener
    // hears of their destruction.
    virtual bool HasListenedSurfaces() const = 0;
    virtual DeviceSurfaceRecord* GetColorDeviceSurface() const = 0;
    virtual DeviceSurfaceRecord* GetDepthDeviceSurface() const = 0;
    virtual bool GetFlagBit3() const = 0;
    virtual bool IsFlagBit7Active() const = 0;
    virtual bool IsFlagBit10Active() const = 0;
    virtual bool IsFlagBit17Active() const = 0;
    virtual EngineObject* GetOwner() = 0;
    virtual RenderSurface* GetRetainedSurface() const = 0;
    virtual const char* GetName() const = 0;
    // The colour format the device renders, without reports.
    virtual int32_t GetResolvedColorFormat() const = 0;
    // The resolved depth format of a depth-only target, else the colour one.
    virtual int32_t GetMainFormat() const = 0;
    // Creates the surfaces (validated, nothing shared).
    virtual bool Create() = 0;

protected:
    ~RenderTargetDescriptor() = default;
};

class RenderTargetObject;

class RenderTargetTexture : public TextureBase, public RenderTargetDescriptor {
public:
    explicit RenderTargetTexture(uint16_t label);
    ~RenderTargetTexture() override;
    const ClassRecord* ClassDescriptor() const override;

    // The descriptor interface. Size-scaled and surface-sized textures are
    // kinds that derive from this one.
    uint32_t* TextureId(uint32_t* out) const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    int32_t GetVolumeDepth() const override { return desc.volumeDepth; }
    int32_t GetSampleCount() const override { return desc.sampleCount; }
    bool IsSizeScaled() const override { return dynamicallyScaled != 0; }
    bool IsSurfaceSized() const override { return false; }
    bool IsMultisampled() const override { return desc.sampleCount > 1; }
    bool HasListenedSurfaces() const override { return false; }
    DeviceSurfaceRecord* GetColorDeviceSurface() const override;
    DeviceSurfaceRecord* GetDepthDeviceSurface() const override;
    bool GetFlagBit3() const override { return (desc.flags & kRtFlagBit3) != 0; }
    bool IsFlagBit7Active() const override;
    bool IsFlagBit10Active() const override;
    bool IsFlagBit17Active() const override;
    EngineObject* GetOwner() override { return this; }
    RenderSurface* GetRetainedSurface() const override { return retainedSurface.get(); }
    const char* GetName() const override { return TextureBase::GetName(); }
    int32_t GetResolvedColorFormat() const override;
    int32_t GetMainFormat() const override;
    bool Create() override;

    bool IsDepthOnly() const;
    int32_t GetSliceCount() const;
    // A surface exists once the device created the colour or depth surface.
    bool HasSurfaces() const {
        return RenderSurface_IsCreated(colorSurface.get()) || RenderSurface_IsCreated(depthSurface.get());
    }
    // Sends the sampler block, within what render textures allow, for the
    // main surface; nothing without surfaces.
    void UpdateSampler() override;
    bool IsReadyForRendering() const override { return HasSurfaces(); }

    RenderTargetTextureDesc desc = RenderTargetTextureDesc_Default();
    uint32_t resolvedDepthTextureId = 0;  // taken at construction
    uint32_t stencilViewId = 0;           // taken lazily; 0: none
    uint32_t multisampleColorId = 0;      // taken lazily; 0: none
    // Colour and depth always hold a surface object (uncreated until the
    // surfaces are made); the resolve holders are empty unless a
    // multi-sampled texture needs them. Released in reverse order.
    SurfaceRef colorSurface;
    SurfaceRef depthSurface;
    SurfaceRef colorResolveSurface;
    SurfaceRef depthResolveSurface;
    // The global list of render textures (RenderTargetTexture_LinkGlobal).
    RenderTargetTexture* listPrev = nullptr;
    RenderTargetTexture* listNext = nullptr;
    RenderTargetTexture* listOwner = nullptr;  // the texture itself
    void* reserved = nullptr;
    uint8_t multisampleBound = 0;
    uint8_t depthSampleable = 0;
    uint8_t colorUsageOption = 0;
    uint8_t depthUsageOption = 0;
    // Whether dynamic resolution scales the texture.
    uint8_t dynamicallyScaled = 0;
    // The render-target part blits and activation take as their destination
    // (RenderTargetTexture_GetTargetPart); made on first ask.
    RenderTargetObject* targetPart = nullptr;
};

ClassRecord* RenderTargetTexture_Class();

// Constructs a render target texture (texture base and its defaults) in
// freshly allocated memory.
RenderTargetTexture* RenderTargetTexture_Construct(void* memory, uint16_t label);
// The factory: allocates under the label (alignment 8) and constructs.
EngineObject* RenderTargetTexture_Create(uint16_t label, int mode);
// What a render texture made for a script is allocated as (alignment 8).
inline constexpr size_t kRenderTextureObjectSize = 456;
inline constexpr uint16_t kRenderTextureObjectLabel = 58;

// Descriptor editing. Every refusal is one logged report and no change.
void RenderTargetTexture_SetWidth(RenderTargetTexture* texture, int32_t width);
void RenderTargetTexture_SetHeight(RenderTargetTexture* texture, int32_t height);
void RenderTargetTexture_SetMipCount(RenderTargetTexture* texture, int32_t mipCount);  // 0 stored as -1
void RenderTargetTexture_SetMipmapped(RenderTargetTexture* texture, bool mipmapped);
void RenderTargetTexture_SetSampleCount(RenderTargetTexture* texture, int32_t sampleCount);
void RenderTargetTexture_SetVolumeDepth(RenderTargetTexture* texture, int32_t volumeDepth);
void RenderTargetTexture_SetColorFormat(RenderTargetTexture* texture, int32_t format);
void RenderTargetTexture_SetDepthFormat(RenderTargetTexture* texture, int32_t format);
void RenderTargetTexture_SetDimension(RenderTargetTexture* texture, int32_t dimension);
// Refused with a warning when it would make a created, unsampled depth
// surface sampleable; other changes are kept even after creation.
void RenderTargetTexture_SetDepthSamplingMode(RenderTargetTexture* texture, int32_t mode);
void RenderTargetTexture_SetUsageMode(RenderTargetTexture* texture, int32_t mode);
void RenderTargetTexture_SetSurfaceHintMask(RenderTargetTexture* texture, uint32_t mask);
void RenderTargetTexture_SetDescFlagBit1(RenderTargetTexture* texture, bool value);
// The flag as the others, then the colour format becomes its sRGB (true) or
// linear (false) variant, in every case.
void RenderTargetTexture_SetDescFlagBit2(RenderTargetTexture* texture, bool value);
void RenderTargetTexture_SetFlagBit3(RenderTargetTexture* texture);  // sets only
void RenderTargetTexture_SetRandomWrite(RenderTargetTexture* texture, bool value);
void RenderTargetTexture_SetFlagBit10(RenderTargetTexture* texture, bool value);
// Setting is only for dimensions 2 and 5.
void RenderTargetTexture_SetBindMultisampled(RenderTargetTexture* texture, bool value);
void RenderTargetTexture_SetFlagBit14(RenderTargetTexture* texture, bool value);
void RenderTargetTexture_SetFlagBit16(RenderTargetTexture* texture, bool value);
void RenderTargetTexture_SetFlagBit17(RenderTargetTexture* texture, bool value);
void RenderTargetTexture_SetUsageOptions(RenderTargetTexture* texture, bool color, bool depth);
// Copies all fields, then replays the setters for their side effects.
void RenderTargetTexture_SetDesc(RenderTargetTexture* texture, const RenderTargetTextureDesc& desc);
void RenderTargetTexture_ResetDefaults(RenderTargetTexture* texture);

// Reading.
int32_t RenderTargetTexture_GetWidth(const RenderTargetTexture* texture);
int32_t RenderTargetTexture_GetHeight(const RenderTargetTexture* texture);
bool RenderTargetFormats_IsDepthOnly(int32_t colorFormat, int32_t depthFormat);
bool RenderTargetTexture_GetSurfaceHintBit(const RenderTargetTexture* texture);
bool RenderTargetTexture_IsFlagBit7Active(const RenderTargetTexture* texture);
// Reads a rectangle of the sampled colour surface back (creating the
// surfaces when missing): a negative origin shrinks the size and becomes 0,
// the size is clipped to the descriptor's.
void RenderTargetTexture_ReadRegion(RenderTargetTexture* texture, int32_t x, int32_t y, int32_t width,
                                    int32_t height);
// What the device answers for the surface that stands for the texture: the
// depth resolve surface, else a depth surface with content, else the colour
// surface; 0 when that surface does not exist.
uint64_t RenderTargetTexture_QueryMainSurface(const RenderTargetTexture* texture);
bool RenderTargetTexture_IsFlagBit10Active(const RenderTargetTexture* texture);
bool RenderTargetTexture_IsFlagBit17Active(const RenderTargetTexture* texture);

// What a pass needs of the texture as its source; all zero for null. The
// sRGB byte and the decode vector's sRGB entry count only in linear colour
// space.
void RenderTargetTexture_GetInfo(TextureDrawInfo* out, const RenderTargetTexture* texture);

// Maintenance.
// mipCount and texel size from the descriptor's width and height.
void Texture_UpdateTexelSize(RenderTargetTexture* texture, bool mipmapped);
void RenderTargetTextureDesc_Sanitize(RenderTargetTextureDesc* desc);
void RenderTargetTexture_Sanitize(RenderTargetTexture* texture);
// Links the texture at the head of the global render-texture list (out of
// wherever it was) and refreshes its texel size.
void RenderTargetTexture_LinkGlobal(RenderTargetTexture* texture);
// Takes the texture out of the list; nothing when it is not linked.
void RenderTargetTexture_Unlink(RenderTargetTexture* texture);
// The head of the list, null when empty; follow listNext.
RenderTargetTexture* RenderTargetTextureList_First();
// The static query scripts make over the engine's render textures: how many
// are live (in the list).
int32_t RenderTexture_GlobalQuery();
// The engine's built-in default render texture, which never enters the list;
// null until one is made.
extern RenderTargetTexture* g_builtinDefaultRenderTexture;
// Makes the texture live: in the list (unless it is the built-in default),
// texel size refreshed, its texture id in the id map.
void RenderTargetTexture_Activate(RenderTargetTexture* texture);

// Validates the descriptor (unless skipValidation) and creates the colour,
// depth and resolve surfaces on the global device; true when the surfaces
// exist afterwards (also when they already did). A failure reports, leaves
// no surfaces and keeps the descriptor, so creation can be retried. A
// non-empty share names a created surface (of another texture) to alias
// instead of creating one; both are released before returning.
bool RenderTargetTexture_CreateSurfaces(RenderTargetTexture* texture, SurfaceRef shareColor,
                                        SurfaceRef shareDepth, bool skipValidation);
inline bool RenderTargetTexture_CreateSurfaces(RenderTargetTexture* texture, bool skipValidation = false) {
    return RenderTargetTexture_CreateSurfaces(texture, SurfaceRef(), SurfaceRef(), skipValidation);
}
// True when the texture resolves its multisampled surfaces.
bool RenderTargetTexture_NeedsResolve(const RenderTargetTexture* texture);

// The upload service of render textures: `size` bytes of rows laid out in
// the colour surface's own format replace the rectangle (x, y, width,
// height) of its first level on the device. False, nothing written, before
// the colour surface exists, for a rectangle that leaves the surface or is
// empty, or fewer bytes than the rectangle holds.
bool RenderTargetTexture_Upload(RenderTargetTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                const void* data, uint64_t size);

// The colour / depth surface, or null before the surfaces exist.
inline RenderSurface* RenderTexture_GetColorSurface(const RenderTargetTexture* texture) {
    return RenderSurface_IsCreated(texture->colorSurface.get()) ? texture->colorSurface.get() : nullptr;
}
inline RenderSurface* RenderTexture_GetDepthSurface(const RenderTargetTexture* texture) {
    return RenderSurface_IsCreated(texture->depthSurface.get()) ? texture->depthSurface.get() : nullptr;
}

}  // namespace orrery
