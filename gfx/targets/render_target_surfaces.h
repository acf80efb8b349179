#pragma once
// Turning a render texture's descriptor into device surfaces and back.
// RenderTargetTexture_CreateSurfaces itself is declared with the texture.
#include <cstdint>

#include "gfx/render_target_texture.h"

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

// Takes the surfaces down; the texture can be created again.
void RenderTargetTexture_DestroySurfaces(RenderTargetTexture* texture);
// As DestroySurfaces; a texture still bound as a target is reported and the
// current targets are bound again first (through the installed routine).
void RenderTargetTexture_Release(RenderTargetTexture* texture);
// Installed by the render loop; null: nothing to rebind.
extern void (*RenderTargets_RebindCurrent)();

// Texture ids by role: 0 colour, 1 depth, 2 stencil view, 3 the texture's
// own; 0 where the role has none.
uint32_t RenderTargetTexture_GetIdForRole(const RenderTargetTexture* texture, int32_t role);
// Refused with an error naming the texture without a colour surface, without
// mips, or with automatic mips; otherwise the device fills the chain.
void RenderTargetTexture_GenerateMips(RenderTargetTexture* texture);

// Bytes the texture's surfaces take; 0 without surfaces.
uint64_t RenderTargetTexture_MemorySize(const RenderTargetTexture* texture);
// The colour format a depth-only texture's colour description uses.
int32_t RenderTargetTexture_DepthOnlyColorFormat(const DeviceCapabilities& caps);

}  // namespace orrery
