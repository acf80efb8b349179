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
  // Descriptor size, colour format and flag word (bit 11 tested by camera
  // warnings), and whether dynamic resolution scales the texture.
  int32_t descWidth = 256;
  int32_t descHeight = 256;
  int32_t colorFormat = 8;
  uint32_t flagWord = 0;
  uint8_t dynamicallyScaled = 0;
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

// Size of the texture as rendered: the descriptor's, scaled by the dynamic
// resolution factors when the texture is dynamically scaled.
int32_t RenderTargetTexture_GetWidth(const RenderTargetTexture* texture);
int32_t RenderTargetTexture_GetHeight(const RenderTargetTexture* texture);
// The colour format the device would render (the fallback when the
// descriptor's is not a format id and a fallback is allowed; else 0).
int32_t RenderTargetTexture_ResolveColorFormat(const RenderTargetTexture* texture, bool allowFallback);
// The colour / depth surface, or null before the surfaces exist.
inline RenderSurface* RenderTexture_GetColorSurface(const RenderTargetTexture* texture) { return texture->colorSurface; }
inline RenderSurface* RenderTexture_GetDepthSurface(const RenderTargetTexture* texture) { return texture->depthSurface; }

}  // namespace orrery
