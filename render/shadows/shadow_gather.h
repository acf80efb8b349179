// Split geometry of a shadow map: the cascade grid and cascade records, the
// near distance of cube faces and single views, the single view's
// perspective, the default matrices of an unfitted cascade and the cleared
// world-to-shadow-texture matrices. Matrices are column-major: element
// (row r, column c) at index 4c + r.
#pragma once

#include <cstdint>

#include "math/vector_types.h"
#include "objects/value_operations.h"

namespace orrery {

// Near distance of a local light's shadow views: range x kShadowNearFraction,
// capped at kShadowNearMaximum, never below the light's near plane.
inline constexpr float kShadowNearFraction = 0.01f;
inline constexpr float kShadowNearMaximum = 0.2f;
float ShadowMap_NearDistance(float range, float nearPlane);

// Columns and rows of the atlas by the configured cascade count (2: 2 x 1,
// 4: 2 x 2, anything else 1 x 1) and the integer tile size.
struct ShadowCascadeGrid {
    int32_t columns;
    int32_t rows;
    int32_t tileWidth;
    int32_t tileHeight;
};
ShadowCascadeGrid ShadowCascadeGrid_Make(int32_t configuredCascades, int32_t width, int32_t height);

inline constexpr float kShadowCascadeUnfitted = -1e9f;

struct ShadowCascade {
    uint8_t enabled;
    float rotation[16];
    float view[16];
    float projection[16];
    float nearDistance, farDistance;
    float fittedWidth, fittedHeight;  // the larger scales the normal bias
    float fitMarker;                  // kShadowCascadeUnfitted until fitted
};

// Identity matrices, the unfitted marker, not enabled.
void ShadowCascade_Reset(ShadowCascade* cascade);
// What a cascade carries when there is nothing to receive its shadow:
// identity rotation and view, the orthographic projection of the unit
// square over depths 0.1 to 10.
void ShadowCascade_SetUnfitted(ShadowCascade* cascade);

// What one cascade is fitted from: the camera frustum, the split distances
// along the camera view and the cascade's two factors between them, and the
// light's axes (direction: where the light shines).
struct ShadowCascadeFitInput {
    Matrix4x4f cameraInverseViewProjection;
    float cameraNear, cameraFar;
    float firstSplit, lastSplit;
    float nearFactor, farFactor;
    Vector3f lightRight, lightUp, lightDirection;
};

// Fits the cascade's light view and orthographic projection around the
// bounding sphere of its slice of the camera frustum, the centre snapped to
// whole texels of the tile and the depth range covering the receivers
// within the sphere's slab. Invalid receiver bounds: the unfitted matrices.
// A slice of no depth is not enabled. Returns the enabled flag; the culling
// sphere is {centre, radius squared}.
bool ShadowCascade_Fit(const ShadowCascadeFitInput& input, int32_t tileWidth, int32_t tileHeight,
                       const MinMaxBox& receivers, ShadowCascade* cascade, float cullingSphere[4]);

// Rebuilds the depth row of a single view's projection for linear depth:
// after the texture bias, z of the world-to-shadow matrix is the view depth
// mapped linearly from near (0) to far (1): (2,2) = 1 - 2 / (f - n),
// (2,3) = -2n / (f - n).
void ShadowSingleView_LinearDepthRow(float nearPlane, float farPlane, float projection[16]);

// The perspective of a single shadow view: (0,0) = (1,1) = coneTerm,
// (2,2) = (n + f) / (n - f), (2,3) = 2nf / (n - f), (3,2) = -1, f = range.
void ShadowSingleView_Projection(float coneTerm, float range, float nearPlane, float out[16]);

// Clip space to the texture space of one tile of the atlas: the texture bias
// (x, y and z scaled by 0.5 and offset by 0.5), then scale 1/columns,
// 1/rows and offset column/columns, row/rows. A 1 x 1 grid gives the plain
// bias that single views use.
inline constexpr float kShadowTextureBias = 0.5f;
void ShadowAtlas_TextureTransform(const ShadowCascadeGrid& grid, int32_t row, int32_t column, float out[16]);

// The four world-to-shadow-texture matrices before fitting: zero but (3,3) = 1,
// and (2,3) = 1 with linear depth.
void ShadowTextureMatrices_Clear(float matrices[4][16], bool linearDepth);

}  // namespace orrery
