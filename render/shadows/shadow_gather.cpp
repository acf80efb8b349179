/*
 * Computes the matrices and distances with which shadow maps are rendered and sampled. For a
 * cascade, the fit cuts a slice from the camera frustum, bounds it with a sphere, snaps the centre
 * to the tile's texels and then derives the depth range from the receivers. Single views get a
 * perspective whose depth row can afterwards be replaced by a linear one. The atlas transform is
 * applied after either projection to move clip space into a tile. The functions share no state and
 * write through the caller's pointers.
 */
#include "render/shadows/shadow_gather.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/box_utils.h"
#include "math/frustum_geometry.h"

#include "math/projection_services.h"

namespace orrery {
namespace {

void SetIdentity(float m[16]) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Column-major index, so the translation terms (0,3), (1,3) and (2,3) are elements 12, 13 and 14.
constexpr int At(int row, int column) { return 4 * column + row; }

}  // namespace

float ShadowMap_NearDistance(float range, float nearPlane) {
    // The near plane is applied last and can exceed the cap: range 1000 gives 10, capped to 0.2,
    // but a near plane of 0.5 still yields 0.5.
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
    // Integer division drops the remainder, so a width of 1025 in two columns gives tiles of 512
    // and leaves one texel column unused.
    grid.tileWidth = width / grid.columns;
    grid.tileHeight = height / grid.rows;
    return grid;
}

void ShadowCascade_Reset(ShadowCascade* cascade) {
    // Clearing has to come first, since it would wipe the identities and the marker written below.
    std::memset(cascade, 0, sizeof(*cascade));
    SetIdentity(cascade->rotation);
    SetIdentity(cascade->view);
    SetIdentity(cascade->projection);
    cascade->fitMarker = kShadowCascadeUnfitted;
}

// Distances, fitted sizes and the marker keep their previous values; the matrices and the enabled
// flag are what change.
void ShadowCascade_SetUnfitted(ShadowCascade* cascade) {
    SetIdentity(cascade->rotation);
    SetIdentity(cascade->view);
    Matrix4x4_SetOrthographic(cascade->projection, -1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    cascade->enabled = 0;
}

bool ShadowCascade_Fit(const ShadowCascadeFitInput& input, int32_t tileWidth, int32_t tileHeight,
                       const MinMaxBox& receivers, ShadowCascade* cascade, float cullingSphere[4]) {
    if (!Aabb_DiffersFromInvalid(&receivers)) {
        ShadowCascade_SetUnfitted(cascade);
        return false;
    }
    // The factors interpolate between the split distances: splits 1 and 50 with factors 0 and 0.5
    // give a slice from 1 to 25.5.
    const float span = input.lastSplit - input.firstSplit;
    cascade->nearDistance = input.firstSplit + span * input.nearFactor;
    cascade->farDistance = input.firstSplit + span * input.farFactor;
    const float cameraDepth = input.cameraFar - input.cameraNear;
    // The negated comparisons also reject NaN. Tiles of two texels or fewer are refused because
    // the margin below divides by the size minus two. On this path the matrices and the culling
    // sphere are left untouched.
    if (!(cascade->farDistance - cascade->nearDistance > 0.0f) || !(cameraDepth > 0.0f) || tileWidth <= 2 ||
        tileHeight <= 2) {
        cascade->enabled = 0;
        return false;
    }
    FrustumCorners frustum, slice;
    TransformUnitCubeCorners(input.cameraInverseViewProjection, &frustum);
    // Split distances become fractions of the camera depth: with near 1 and far 100, a slice from
    // 1 to 25.5 runs from 0 to 24.5 / 99, about 0.247.
    LerpFrustumCorners(frustum, (cascade->nearDistance - input.cameraNear) / cameraDepth,
                       (cascade->farDistance - input.cameraNear) / cameraDepth, &slice);
    Vector3f centre;
    float radius = 0.0f;
    FrustumSlice_BoundingSphere(slice, &centre, &radius);

    // Light space: x right, y up, z back towards the light.
    const Vector3f axes[3] = {input.lightRight,
                              input.lightUp,
                              {-input.lightDirection.x, -input.lightDirection.y, -input.lightDirection.z}};
    auto dot = [](const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    float local[3] = {dot(axes[0], centre), dot(axes[1], centre), dot(axes[2], centre)};
    // One texel of margin per side, so the sphere stays inside the tile
    // after the centre moves by up to one texel.
    const float halfX = radius * static_cast<float>(tileWidth) / static_cast<float>(tileWidth - 2);
    const float halfY = radius * static_cast<float>(tileHeight) / static_cast<float>(tileHeight - 2);
    // This reduces to 2 * radius / (tileWidth - 2), which is exactly the margin halfX - radius.
    const float texelX = 2.0f * halfX / static_cast<float>(tileWidth);
    const float texelY = 2.0f * halfY / static_cast<float>(tileHeight);
    // Rounding down moves the centre by less than one texel, for example 3.7 to 3.5 with a texel
    // of 0.5. Moving the map in whole texels keeps shadow edges from shimmering as the camera
    // moves. A zero radius has no texel size, so the division is skipped.
    if (texelX > 0.0f) local[0] = std::floor(local[0] / texelX) * texelX;
    if (texelY > 0.0f) local[1] = std::floor(local[1] / texelY) * texelY;

    // Pull the eye back along z until every receiver corner is in front, and
    // at least to the sphere's near side.
    float receiverNear = local[2] + radius;  // largest z of any receiver corner
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick min or max per axis, so i = 5 is max x, min y, max z.
        const Vector3f corner{(i & 1) ? receivers.max.x : receivers.min.x,
                              (i & 2) ? receivers.max.y : receivers.min.y,
                              (i & 4) ? receivers.max.z : receivers.min.z};
        receiverNear = std::max(receiverNear, dot(axes[2], corner));
    }
    const float eyeZ = receiverNear;
    // The map reaches only as deep as the receivers inside the tile and the
    // sphere's slab: receivers beside the tile add no depth.
    auto side = [&](const Vector3f& a, float sign, float offset) {
        return Plane{sign * a.x, sign * a.y, sign * a.z, offset};
    };
    // The planes lie at local x and y plus or minus the half sizes, and at local z minus the
    // radius. The side towards the light needs no plane, because eyeZ is already at or beyond each
    // receiver corner.
    const Plane tileSides[5] = {side(axes[0], 1, halfX - local[0]), side(axes[0], -1, halfX + local[0]),
                                side(axes[1], 1, halfY - local[1]), side(axes[1], -1, halfY + local[1]),
                                side(axes[2], 1, radius - local[2])};
    MinMaxBox reached;
    // The clipped box is measured along the light axes, and z grows towards the light, so its
    // smallest z is the deepest point. When nothing is left after clipping, the far side of the
    // sphere is used.
    const float farZ =
        Box_ClipToPlanes(receivers, tileSides, 5, &reached, axes) ? reached.min.z : local[2] - radius;
    const float depth = eyeZ - farZ;

    float* rotation = cascade->rotation;
    float* view = cascade->view;
    std::memset(rotation, 0, 16 * sizeof(float));
    // The light axes form the rows, so multiplying by a world position gives its coordinates along
    // them.
    for (int r = 0; r < 3; ++r) {
        rotation[At(r, 0)] = axes[r].x;
        rotation[At(r, 1)] = axes[r].y;
        rotation[At(r, 2)] = axes[r].z;
    }
    rotation[At(3, 3)] = 1.0f;
    std::memcpy(view, rotation, 16 * sizeof(float));
    // The translation acts after the rotation and is therefore in light space. It uses the snapped
    // centre and puts the eye at z = 0, with receivers at zero or below.
    view[At(0, 3)] = -local[0];
    view[At(1, 3)] = -local[1];
    view[At(2, 3)] = -eyeZ;

    // Near is 0 because the eye already sits on the nearest receiver. The minimum depth avoids a
    // division by zero for flat receivers.
    Matrix4x4_SetOrthographic(cascade->projection, -halfX, halfX, -halfY, halfY, 0.0f,
                              std::max(depth, 1e-3f));
    cascade->fittedWidth = 2.0f * halfX;
    cascade->fittedHeight = 2.0f * halfY;
    cascade->enabled = 1;
    // The sphere keeps the unsnapped centre of the slice.
    cullingSphere[0] = centre.x;
    cullingSphere[1] = centre.y;
    cullingSphere[2] = centre.z;
    cullingSphere[3] = radius * radius;
    return true;
}

void ShadowSingleView_Projection(float coneTerm, float range, float nearPlane, float out[16]) {
    const float f = range;
    const float n = ShadowMap_NearDistance(range, nearPlane);
    std::memset(out, 0, 16 * sizeof(float));
    out[At(0, 0)] = coneTerm;
    out[At(1, 1)] = coneTerm;
    // View depth n maps to -1 and f to 1 after the divide by w. The range must differ from the
    // near distance for these terms to be finite.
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
    // In a 2 x 2 grid, row 1 has y scale 0.25 and offset 0.25 + 0.5 = 0.75, so clip y from -1 to 1
    // lands on 0.5 to 1.
    out[At(0, 3)] = kShadowTextureBias * sx + static_cast<float>(column) * sx;
    out[At(1, 3)] = kShadowTextureBias * sy + static_cast<float>(row) * sy;
    out[At(2, 3)] = kShadowTextureBias;
    out[At(3, 3)] = 1.0f;
}

// Such a matrix sends any position to texture corner (0, 0), at depth 0 or, with linear depth, at
// depth 1.
void ShadowTextureMatrices_Clear(float matrices[4][16], bool linearDepth) {
    for (int k = 0; k < 4; ++k) {
        std::memset(matrices[k], 0, 16 * sizeof(float));
        matrices[k][At(3, 3)] = 1.0f;
        if (linearDepth) matrices[k][At(2, 3)] = 1.0f;
    }
}

void ShadowSingleView_LinearDepthRow(float nearPlane, float farPlane, float projection[16]) {
    const float depth = farPlane - nearPlane;
    if (!(depth > 0.0f)) return;  // an empty depth range keeps the perspective row
    projection[4 * 0 + 2] = 0.0f;
    projection[4 * 1 + 2] = 0.0f;
    // w stays the view depth d, and the texture bias later adds half of it. That cancels the 1
    // here and leaves (d - near) / depth before any divide by w.
    projection[4 * 2 + 2] = 1.0f - 2.0f / depth;
    projection[4 * 3 + 2] = -2.0f * nearPlane / depth;
}

}  // namespace orrery
