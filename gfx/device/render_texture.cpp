#include "gfx/device/render_texture.h"

#include <algorithm>

namespace orrery {

RenderTexture* RenderTexture_Create(const RenderTextureDesc& desc) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return nullptr;
    uint32_t granted = desc.colorFormat;
    const RenderSurfaceHandle surface = device->CreateRenderSurface(desc, &granted);
    if (surface.IsNull()) return nullptr;
    auto* texture = new RenderTexture;
    texture->desc = desc;
    texture->format = granted;
    texture->surface = surface;
    texture->target.surfaceHandle = surface;
    texture->target.dimension = desc.faceCount == 6 ? 4 : 2;
    texture->target.width = texture->target.liveWidth =
        static_cast<uint16_t>(std::clamp(desc.width, 0, 0xFFFF));
    texture->target.height = texture->target.liveHeight =
        static_cast<uint16_t>(std::clamp(desc.height, 0, 0xFFFF));
    return texture;
}

void RenderTexture_Destroy(RenderTexture* texture) {
    if (texture == nullptr) return;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->DestroyRenderSurface(texture->surface);
    delete texture;
}

void CubeFaces_CopyToTexture(const DeviceSurfaceRecord* source, int32_t mip, CubeCopyTarget* destination,
                             int32_t size, uint32_t flags) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    DeviceSurfaceRecord faces{};
    if (source != nullptr) faces = *source;
    const bool copied = device->CopyCubeFaces(faces, mip, size, flags);
    if (copied && destination != nullptr) {
        destination->faceSize = size;
        ++destination->copies;
    }
}

}  // namespace orrery
