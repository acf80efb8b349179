#include "render/lighting/screen_item_draw.h"

namespace orrery {

void ScreenItemAtlas_CellRect(int32_t mode, int32_t cell, const float inset[2], AtlasCorner* min,
                              AtlasCorner* max) {
    constexpr float k1 = kAtlasFull, k2 = kAtlasHalf, k3 = kAtlasQuarter, k4 = kAtlasThreeQuarters;
    if (cell < 0) cell = 0;  // cells come from stored assets
    bool insetMin = true;
    if (mode >= 2) {
        const int32_t n = mode - 1;
        const float step = k1 / static_cast<float>(n);
        const auto c = static_cast<float>(cell % n);
        const auto r = static_cast<float>(cell / n);
        *min = {c * step, r * step};
        *max = {(c + 1) * step, (r + 1) * step};
    } else if (mode == 1 && cell <= 2) {
        static constexpr AtlasCorner kMin[3] = {{0, 0}, {0, k2}, {0, k4}};
        static constexpr AtlasCorner kMax[3] = {{k1, k2}, {k2, k4}, {k2, k1}};
        *min = kMin[cell];
        *max = kMax[cell];
        insetMin = false;
    } else if (mode == 1) {
        const int32_t j = cell - 3;
        const auto c = static_cast<float>(j & 1);
        const auto r = static_cast<float>(j >> 1);
        *min = {c * k3 + k2, r * k3 * k2 + k2};
        *max = {(c + 1) * k3 + k2, (r + 1) * k3 * k2 + k2};
    } else if (cell == 0) {
        *min = {0, 0};
        *max = {k1, k2};
    } else {
        const int32_t j = cell - 1;
        const auto c = static_cast<float>(j & 1);
        const auto r = static_cast<float>(j >> 1);
        *min = {c * k2, r * k2 * k2 + k2};
        *max = {(c + 1) * k2, (r + 1) * k2 * k2 + k2};
    }
    if (insetMin) {
        min->u += inset[0];
        min->v += inset[1];
    }
    max->u -= inset[0];
    max->v -= inset[1];
}

bool ScreenItemQuads_WriteIndices(uint16_t* out, uint32_t firstQuad, uint32_t quads) {
    if (uint64_t{firstQuad} + quads > kScreenItemMaxElements) return false;
    for (uint32_t q = firstQuad; q < firstQuad + quads; ++q) {
        const auto b = static_cast<uint16_t>(4 * q);
        const uint16_t pattern[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                     b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        for (uint16_t index : pattern) *out++ = index;
    }
    return true;
}

}  // namespace orrery
