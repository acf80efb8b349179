#pragma once

#include <cstdint>

namespace orrery {

// Texture-coordinate rectangle (uMin, vMin, uMax, vMax) of a sprite whose
// texture rectangle (x, y, width, height, in texels) lies on a texture of the
// given size. offset and size shift and size the sprite within that rectangle
// when tight packing trimmed it (size 0 takes the whole rectangle). Packing
// flip mode: bit 0 mirrors u, bit 1 mirrors v. A texture without size gives
// the unit rectangle.
void Sprite_ComputeUVRect(int32_t textureWidth, int32_t textureHeight, const float rect[4],
                          const float offset[2], const float size[2], uint32_t packingFlip, float out[4]);

}  // namespace orrery
