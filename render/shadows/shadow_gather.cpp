#include "render/shadows/shadow_gather.h"

#include <algorithm>
#include <cstring>

#include "math/projection_services.h"

namespace orrery {
namespace {

void SetIdentity(float m[16]) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

constexpr int At(int row, int column) { return 4 * column + row; }

}  // namespace

float ShadowMap_NearDistance(float range, float nearPlane) {
    return std::max(std::min(kShadowNearMaximum, range * kShadowNearFraction), nearPlane);
}

ShadowCascadeGrid ShadowCascadeGrid_Make(int32_t configuredCascades, int32_t width, int32_t height) {
    ShadowCascadeGrid grid{1, 1, 0, 0};
    if (configuredCascades == 2) {
        grid.columns = 2;
    } else if (configuredCascades == 4) {
        grid.columns = 2;
        grid.rows = 2;
    }
    grid.tileWidth = width / grid.columns;
    grid.tileHeight = height / grid.rows;
    return grid;
}

void ShadowCascade_Reset(ShadowCascade* cascade) {
    std::memset(cascade, 0, sizeof(*cascade));
    SetIdentity(cascade->rotation);
    SetIdentity(cascade->view);
    SetIdentity(cascade->projection);
    cascade->fitMarker = kShadowCascadeUnfitted;
}

void ShadowCascade_SetUnfitted(ShadowCascade* cascade) {
    SetIdentity(cascade->rotation);
    SetIdentity(cascade->view);
    Matrix4x4_SetOrthographic(cascade->projection, -1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    cascade->enabled = 0;
}

void ShadowSingleView_Projection(float coneTerm, float range, float nearPlane, float out[16]) {
    const float f = range;
    const float n = ShadowMap_NearDistance(range, nearPlane);
    std::memset(out, 0, 16 * sizeof(float));
    out[At(0, 0)] = coneTerm;
    out[At(1, 1)] = coneTerm;
    out[At(2, 2)] = (n + f) / (n - f);
    out[At(2, 3)] = 2.0f * n * f / (n - f);
    out[At(3, 2)] = -1.0f;
}

void ShadowAtlas_TextureTransform(const ShadowCascadeGrid& grid, int32_t row, int32_t column, float out[16]) {
    const float sx = 1.0f / static_cast<float>(grid.columns);
    const float sy = 1.0f / static_cast<float>(grid.rows);
    std::memset(out, 0, 16 * sizeof(float));
    out[At(0, 0)] = kShadowTextureBias * sx;
    out[At(1, 1)] = kShadowTextureBias * sy;
    out[At(2, 2)] = kShadowTextureBias;
    out[At(0, 3)] = kShadowTextureBias * sx + static_cast<float>(column) * sx;
    out[At(1, 3)] = kShadowTextureBias * sy + static_cast<float>(row) * sy;
    out[At(2, 3)] = kShadowTextureBias;
    out[At(3, 3)] = 1.0f;
}

void ShadowTextureMatrices_Clear(float matrices[4][16], bool linearDepth) {
    for (int k = 0; k < 4; ++k) {
        std::memset(matrices[k], 0, 16 * sizeof(float));
        matrices[k][At(3, 3)] = 1.0f;
        if (linearDepth) matrices[k][At(2, 3)] = 1.0f;
    }
}

}  // namespace orrery
