/*
 * Turns a sprite's texel rectangle into normalised corners by multiplying with the reciprocal
 * texture size, then mirrors it by swapping corner values.
 */
#include "image/sprite_uv.h"

#include <utility>

namespace orrery {

void Sprite_ComputeUVRect(int32_t textureWidth, int32_t textureHeight, const float rect[4],
                          const float offset[2], const float size[2], uint32_t packingFlip, float out[4]) {
    if (textureWidth <= 0 || textureHeight <= 0) {
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = 1.0f;
        out[3] = 1.0f;
        return;
    }
    // Each axis falls back to the rectangle on its own, and the offset still applies.
    const float w = size[0] > 0.0f ? size[0] : rect[2];
    const float h = size[1] > 0.0f ? size[1] : rect[3];
    const float x = rect[0] + offset[0];
    const float y = rect[1] + offset[1];
    const float invW = 1.0f / static_cast<float>(textureWidth);
    const float invH = 1.0f / static_cast<float>(textureHeight);
    out[0] = x * invW;
    out[1] = y * invH;
    out[2] = (x + w) * invW;
    out[3] = (y + h) * invH;
    // After a swap the first value is the larger: 0.25 and 0.5 become 0.5 and 0.25.
    if (packingFlip & 1u) std::swap(out[0], out[2]);
    if (packingFlip & 2u) std::swap(out[1], out[3]);
}

}  // namespace orrery
