#include "gfx/targets/render_texture_target.h"

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {

RenderTargetObject* RenderTargetTexture_GetTargetPart(RenderTargetTexture* texture) {
    if (texture == nullptr) return nullptr;
    if (texture->targetPart == nullptr) {
        void* block = MemoryLabel_Allocate(sizeof(RenderTextureTarget), alignof(RenderTextureTarget), Object_Label(texture),
                                           __FILE__, __LINE__);
        texture->targetPart = new (block) RenderTextureTarget(texture);
    }
    return texture->targetPart;
}

void RenderTargetTexture_ReleaseTargetPart(RenderTargetTexture* texture) {
    RenderTargetObject* part = texture->targetPart;
    if (part == nullptr) return;
    texture->targetPart = nullptr;
    part->~RenderTargetObject();
    MemoryLabel_Release(part, Object_Label(texture), __FILE__, __LINE__);
}

int32_t RenderTextureTarget::GetWidth() { return RenderTargetTexture_GetWidth(texture_); }

int32_t RenderTextureTarget::GetHeight() { return RenderTargetTexture_GetHeight(texture_); }

bool RenderTextureTarget::ensureCreated() { return RenderTargetTexture_CreateSurfaces(texture_); }

void RenderTextureTarget::fillRenderTargetSetup(RenderTargetSetup* setup, int32_t mipLevel, int32_t cubeFace,
                                                int32_t depthSlice, uint32_t flags) {
    DeviceSurfaceRecord* color = RenderSurface_DeviceRecord(texture_->colorSurface.get());
    const int32_t colorCount = texture_->IsDepthOnly() || color == nullptr ? 0 : 1;
    BindRenderTargetsFull(setup, colorCount, &color, RenderSurface_DeviceRecord(texture_->depthSurface.get()),
                          mipLevel, cubeFace, depthSlice, flags);
}

}  // namespace orrery
