// The least of a render texture the pass set-up reads: its two surfaces,
// created on demand, and the resolve surfaces of a multisampled texture.
#pragma once

#include <cstdint>

#include "objects/engine_object.h"

namespace orrery {

inline constexpr int32_t kSurfaceKindMultisampled = 5;
inline constexpr uint32_t kSurfaceMultisampleBits = 0x600;  // bits 9 and 10
inline constexpr uint32_t kSurfaceNotPresentableBit = 1u << 15;
inline constexpr uint32_t kSurfaceSrgbBit = 1u << 11;

struct RenderSurface {
  uint32_t flags;
  int32_t kind;
  uint16_t sampleCount;
  uint8_t extra;
};

struct ResolveSurfaces {
  RenderSurface* first;
  RenderSurface* second;
};

class RenderTargetTexture : public EngineObject {
 public:
  explicit RenderTargetTexture(uint16_t label) : EngineObject(label) {}
  ~RenderTargetTexture() override;
  const ClassRecord* ClassDescriptor() const override;

  // What CreateSurfaces builds from.
  RenderSurface description{};
  bool wantsResolve = false;
  RenderSurface* firstSurface = nullptr;
  RenderSurface* secondSurface = nullptr;
  ResolveSurfaces* resolve = nullptr;  // null until a resolve is set up
};

extern ClassRecord g_RenderTargetTextureClass;

// Creates the surfaces (and resolve surfaces when wanted) that do not exist yet.
void RenderTargetTexture_CreateSurfaces(RenderTargetTexture* texture);
// True when the texture resolves its multisampled surfaces.
bool RenderTargetTexture_NeedsResolve(const RenderTargetTexture* texture);

}  // namespace orrery
