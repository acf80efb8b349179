// A render texture: a texture whose pixels the device produces. So far it
// holds the least the pass set-up reads: its colour and depth surfaces,
// created on demand from one surface description, and the colour and depth
// resolve surfaces of a multisampled texture.
#pragma once

#include <cstdint>

#include "gfx/device/render_surface.h"
#include "gfx/texture_base.h"

namespace orrery {

class RenderTargetTexture : public TextureBase {
 public:
  explicit RenderTargetTexture(uint16_t label) : TextureBase(label) {}
  ~RenderTargetTexture() override;
  const ClassRecord* ClassDescriptor() const override;

  // What RenderTargetTexture_CreateSurfaces builds from.
  RenderSurface description{};
  bool wantsResolve = false;
  RenderSurface* colorSurface = nullptr;
  RenderSurface* depthSurface = nullptr;
  // Both null until a resolve is set up, then both made at once.
  RenderSurface* colorResolveSurface = nullptr;
  RenderSurface* depthResolveSurface = nullptr;
};

extern ClassRecord g_RenderTargetTextureClass;

// Constructs a render target texture (texture base and its defaults) in
// freshly allocated memory.
RenderTargetTexture* RenderTargetTexture_Construct(void* memory, uint16_t label);
// The factory: allocates under the label (alignment 8) and constructs.
EngineObject* RenderTargetTexture_Create(uint16_t label, int mode);

// Creates the surfaces (and resolve surfaces when wanted) that do not exist yet.
void RenderTargetTexture_CreateSurfaces(RenderTargetTexture* texture);
// True when the texture resolves its multisampled surfaces.
bool RenderTargetTexture_NeedsResolve(const RenderTargetTexture* texture);

}  // namespace orrery
