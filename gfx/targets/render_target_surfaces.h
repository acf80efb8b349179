#pragma once
// Turning a render texture's descriptor into device surfaces and back.
// RenderTargetTexture_CreateSurfaces itself is declared with the texture.
#include <cstdint>

#include "gfx/render_target_texture.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The device side of one surface. Create: a device texture from the
// description (a format-0 surface is created without one); CreateShared: an
// alias of a created surface, whose device resource stays that surface's;
// CreateResolve: a single-sample surface for a multi-sampled source. Each
// does nothing for a surface already created; success shows as
// RenderSurface_IsCreated. DestroyDeviceSurface forgets the owner, tells the
// cameras and destroys the device side; the object stays, uncreated.
void RenderSurface_Create(RenderSurface* surface, uint32_t textureId, const DeviceTextureDesc* desc,
                          uint32_t flags);
void RenderSurface_CreateShared(RenderSurface* surface, uint32_t textureId, const SurfaceRef& share);
void RenderSurface_CreateResolve(RenderSurface* resolve, uint32_t textureId, const SurfaceRef& source,
                                 uint32_t flags);
void RenderSurface_DestroyDeviceSurface(RenderSurface* surface);
// Labels a created surface's device texture.
void RenderSurface_SetName(RenderSurface* surface, const char* name);

// Takes the surfaces down; the texture can be created again.
void RenderTargetTexture_DestroySurfaces(RenderTargetTexture* texture);
// As DestroySurfaces; a texture still bound as a target is reported and the
// current targets are bound again first (RenderTargets_RebindCurrent).
void RenderTargetTexture_Release(RenderTargetTexture* texture);

// Texture ids by role: 0 colour, 1 depth, 2 stencil view, 3 the texture's
// own; 0 where the role has none.
uint32_t RenderTargetTexture_GetIdForRole(const RenderTargetTexture* texture, int32_t role);
// The handle of the surface that stands for one element (slice or face) of
// the texture, into *out: its colour surface's texture id once created and
// for an element within its slices, else 0. Answers out.
uint32_t* RenderTexture_GetSurfaceHandle(const RenderTargetTexture* texture, uint32_t* out, int32_t element);
// Refused with an error naming the texture without a colour surface, without
// mips, or with automatic mips; otherwise the device fills the chain.
void RenderTargetTexture_GenerateMips(RenderTargetTexture* texture);

// Creates the surfaces (validated, nothing shared); the texture when its
// colour or depth surface exists then, else null.
RenderTargetTexture* RenderTargetTexture_EnsureCreated(RenderTargetTexture* texture);
// The colour device record that is sampled: the colour resolve surface's of
// a multi-sampled texture, else the colour surface's; null when uncreated.
DeviceSurfaceRecord* RenderTargetTexture_GetSampledColorSurface(const RenderTargetTexture* texture);

// Resolves both multi-sampled surfaces into their resolve surfaces (those
// that exist).
void RenderTargetTexture_ResolveSurfaces(RenderTargetTexture* texture);
// Resolves the source's colour surface into the target's.
void RenderTargetTexture_ResolveInto(RenderTargetTexture* target, RenderTargetTexture* source);
// Surfaces bound together, as a resolve asks whether a texture is among them.
inline constexpr uint32_t kBoundSetResolveBound = 0x4;  // resolve even when bound
inline constexpr uint32_t kBoundSetSkipResolves = 0x10;
struct BoundSurfaceSet {
    const DeviceSurfaceRecord* const* surfaces = nullptr;
    int32_t count = 0;
    uint32_t flags = 0;
};
// Resolves unless the set skips resolves, the device resolves by itself
// (kind 16), the texture has no resolve to do (one sample, flag 0x100 or
// 0x800), or its colour surface is in the set (unless the set says 0x4).
void RenderTargetTexture_ResolveUnlessBound(RenderTargetTexture* texture, const BoundSurfaceSet& set);

// Forwarders to the device for the surfaces that have a device texture;
// nothing when neither surface exists. SetSurfaceOption: the colour option
// on the colour and colour resolve surfaces, the depth option on the depth
// and depth resolve surfaces. SurfaceRectOp: mask 0x2 colour, 0x4 colour
// resolve, 0x8 / 0x10 depth part 0 / 1, 0x20 / 0x40 depth resolve part 0 / 1.
// SurfaceOpA: the device's surface request on the colour and colour
// resolve surfaces, and on the depth surface.
void RenderTargetTexture_SetSurfaceOption(RenderTargetTexture* texture, bool value);
void RenderTargetTexture_SurfaceRectOp(RenderTargetTexture* texture, uint32_t mask, int32_t a, int32_t b,
                                       int32_t c, int32_t d);
void RenderTargetTexture_SurfaceOpA(RenderTargetTexture* texture, bool color, bool depth);

// Renders another texture into this one through the render passes' blit
// with the default scale (1, 1) and offset (0, 0).
void Blit_WithDefaultScaleOffset(TextureBase* source, int32_t passIndex, RenderTargetTexture* target);
// What surface code asks of the render passes: the blit, a copy through the
// built-in copy material (gfx/passes/blit_routines.h), and the notice that
// a texture's surfaces were made, which nothing watches yet.
struct RenderPassServices {
    void (*Blit)(RenderTargetTexture* target, int32_t passIndex, TextureBase* source, const float* scale2,
                 const float* offset2) = nullptr;
    // Told last when a texture's surfaces were made.
    void (*Texture_NotifyCreated)(TextureBase* texture) = nullptr;
};
extern HookSlot<RenderPassServices> g_passServices;
void RenderPassServices_InstallHooks(const RenderPassServices& hooks);
void RenderPassServices_UninstallHooks();

// Bytes the texture's surfaces take; 0 without surfaces.
uint64_t RenderTargetTexture_MemorySize(const RenderTargetTexture* texture);
// The colour format a depth-only texture's colour description uses.
int32_t RenderTargetTexture_DepthOnlyColorFormat(const DeviceCapabilities& caps);

}  // namespace orrery
