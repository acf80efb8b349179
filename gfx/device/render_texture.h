// Render textures made straight on the device for a holder that keeps them
// (the built-in render textures; temporaries come from the shared pool of
// gfx/passes), the record of six-face copies into a cube, and the small
// calls around them that the render code uses. A RenderTexture is the
// engine's object: its descriptor, the format the device granted and the
// device's render surface.
//
//   RenderTexture* rt = RenderTexture_Create(desc);
//   BindRenderTargetsFull(&setup, 1, &rt->target, nullptr, 0, face, -1, 0);
//   ...
//   RenderTexture_Destroy(rt);
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"

namespace orrery {

struct RenderTextureDesc {
    int32_t width = 0;
    int32_t height = 0;
    int32_t volumeDepth = 1;
    int32_t faceCount = 1;     // 6: a cube
    int32_t mipCount = -1;     // -1: the full chain
    uint32_t colorFormat = 0;  // TextureFormatTable code
    int32_t depthBits = 0;
    // Further words the device reads as given.
    int32_t settingA = 0;
    int32_t settingB = 0;
    int32_t settingC = 0;
    int32_t settingD = 0;
    uint32_t flags = 0;
};

struct RenderTexture {
    RenderTextureDesc desc;
    uint32_t format = 0;  // the format the device granted
    RenderSurfaceHandle surface{};
    // The surface as a bind names it (a cube when faceCount is 6).
    DeviceSurfaceRecord target{};
};

// What a six-face copy records on its destination (the cube texture object
// keeps its own state above the device).
struct CubeCopyTarget {
    int32_t faceSize = 0;
    uint8_t colorSpace = 0;  // 1: sampled as sRGB
    int32_t copies = 0;      // six-face copies received
};

// Through the global device; null without one or when the device refuses.
RenderTexture* RenderTexture_Create(const RenderTextureDesc& desc);
void RenderTexture_Destroy(RenderTexture* texture);

// Copies the six faces of the source surface (a cube's) into the cube
// texture; the cube counts the copy when the device took it.
void CubeFaces_CopyToTexture(const DeviceSurfaceRecord* source, int32_t mip, CubeCopyTarget* destination,
                             int32_t size, uint32_t flags);

}  // namespace orrery
