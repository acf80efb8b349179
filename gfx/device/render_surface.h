// One surface of a render texture as the pass set-up reads it: creation
// flags, surface kind (the texture dimension code), sample count and one
// extra byte; then the device texture that holds it (null until created),
// its created size and format and the device texture id it carries.
#pragma once

#include <cstdint>

#include "gfx/device/device_handles.h"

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
    TextureHandle deviceTexture{};
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t format = 0;
    uint32_t textureId = 0;  // 0: none
};

}  // namespace orrery
