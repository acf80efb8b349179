#include "gfx/device/render_texture.h"

namespace orrery {

RenderTexture* TempRenderTexture_Get(const RenderTextureDesc& desc) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return nullptr;
    uint32_t granted = desc.colorFormat;
    const RenderSurfaceHandle surface = device->CreateRenderSurface(desc, &granted);
    if (surface.IsNull()) return nullptr;
    auto* texture = new RenderTexture;
    texture->desc = desc;
    texture->format = granted;
    texture->surface = surface;
    return texture;
}

void TempRenderTexture_Release(RenderTexture* texture) {
    if (texture == nullptr) return;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->DestroyRenderSurface(texture->surface);
    delete texture;
}

bool BindRenderTargetsChecked(const RenderTargetSetup& setup) {
    if (setup.texture != nullptr) {
        const RenderTextureDesc& d = setup.texture->desc;
        if (setup.face < 0 || setup.face >= d.faceCount || setup.mip < 0) return false;
    }
    BindRenderTargets(setup);
    return true;
}

void BindRenderTargets(const RenderTargetSetup& setup) {
    if (GraphicsDevice* device = GetGraphicsDevice())
        device->BindRenderTarget(setup.texture != nullptr ? setup.texture->surface : RenderSurfaceHandle{},
                                 setup.mip, setup.face);
}

void CubeFaces_CopyToTexture(RenderTexture* source, int32_t mip, CubeTexture* destination, int32_t size,
                             uint32_t flags) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    const bool copied =
        device->CopyCubeFaces(source != nullptr ? source->surface : RenderSurfaceHandle{}, mip, size, flags);
    if (copied && destination != nullptr) {
        destination->faceSize = size;
        ++destination->copies;
    }
}

}  // namespace orrery
