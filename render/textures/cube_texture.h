// Checks a cube texture's creation parameters before the texture is made:
// mip chains of non-power-of-two faces need full device support, faces are
// square, and a few formats cannot be cube faces (one only on multi-view
// devices). Each refusal is reported with the reason.
#pragma once

#include <cstdint>

namespace orrery {

struct CubeTextureCreateDesc {
    int32_t width;
    int32_t height;
    uint32_t format;
    bool linear;  // the format's linear name is the one reported
    int32_t mipCount;
};

// The full non-power-of-two support level of the device capabilities.
inline constexpr int32_t kNpotSupportFull = 2;

// True when a cube texture may be created with these parameters.
bool CubeTexture_ValidateCreate(const CubeTextureCreateDesc& desc);

}  // namespace orrery
