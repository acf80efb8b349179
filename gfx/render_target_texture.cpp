#include "gfx/render_target_texture.h"

#include <new>

#include "core/memory_label.h"

namespace orrery {
namespace {

constexpr uint16_t kSurfaceLabel = 26;

RenderSurface* NewSurface(const RenderSurface& description) {
  void* memory = MemoryLabel_Allocate(sizeof(RenderSurface), alignof(RenderSurface), kSurfaceLabel, __FILE__, __LINE__);
  return new (memory) RenderSurface(description);
}

void FreeSurface(RenderSurface*& surface) {
  if (surface != nullptr) MemoryLabel_Release(surface, kSurfaceLabel, __FILE__, __LINE__);
  surface = nullptr;
}

}  // namespace

ClassRecord g_RenderTargetTextureClass{nullptr, nullptr, "RenderTexture", "", "", 0, 0, kClassIndexUnassigned, 1,
                                       {},      {},      nullptr, 0};

RenderTargetTexture::~RenderTargetTexture() {
  FreeSurface(colorSurface);
  FreeSurface(depthSurface);
  FreeSurface(colorResolveSurface);
  FreeSurface(depthResolveSurface);
}

const ClassRecord* RenderTargetTexture::ClassDescriptor() const { return &g_RenderTargetTextureClass; }

RenderTargetTexture* RenderTargetTexture_Construct(void* memory, uint16_t label) {
  return new (memory) RenderTargetTexture(label);
}

EngineObject* RenderTargetTexture_Create(uint16_t label, int /*mode*/) {
  void* memory = MemoryLabel_Allocate(sizeof(RenderTargetTexture), 8, label, __FILE__, 15);
  return RenderTargetTexture_Construct(memory, label);
}

void RenderTargetTexture_CreateSurfaces(RenderTargetTexture* texture) {
  if (texture->colorSurface == nullptr) texture->colorSurface = NewSurface(texture->description);
  if (texture->depthSurface == nullptr) texture->depthSurface = NewSurface(texture->description);
  if (texture->wantsResolve && texture->colorResolveSurface == nullptr) {
    RenderSurface single = texture->description;
    single.sampleCount = 1;
    single.flags &= ~kSurfaceMultisampleBits;
    texture->colorResolveSurface = NewSurface(single);
    texture->depthResolveSurface = NewSurface(single);
  }
}

bool RenderTargetTexture_NeedsResolve(const RenderTargetTexture* texture) { return texture->wantsResolve; }

}  // namespace orrery
