#include "gfx/device/render_target_texture.h"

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
  FreeSurface(firstSurface);
  FreeSurface(secondSurface);
  if (resolve != nullptr) {
    FreeSurface(resolve->first);
    FreeSurface(resolve->second);
    MemoryLabel_Release(resolve, kSurfaceLabel, __FILE__, __LINE__);
  }
}

const ClassRecord* RenderTargetTexture::ClassDescriptor() const { return &g_RenderTargetTextureClass; }

void RenderTargetTexture_CreateSurfaces(RenderTargetTexture* texture) {
  if (texture->firstSurface == nullptr) texture->firstSurface = NewSurface(texture->description);
  if (texture->secondSurface == nullptr) texture->secondSurface = NewSurface(texture->description);
  if (texture->wantsResolve && texture->resolve == nullptr) {
    RenderSurface single = texture->description;
    single.sampleCount = 1;
    single.flags &= ~kSurfaceMultisampleBits;
    void* memory =
        MemoryLabel_Allocate(sizeof(ResolveSurfaces), alignof(ResolveSurfaces), kSurfaceLabel, __FILE__, __LINE__);
    texture->resolve = new (memory) ResolveSurfaces{NewSurface(single), NewSurface(single)};
  }
}

bool RenderTargetTexture_NeedsResolve(const RenderTargetTexture* texture) { return texture->wantsResolve; }

}  // namespace orrery
