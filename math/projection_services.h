#pragma once

#include <cstdint>

namespace orrery {

// Projection builders and projective transforms on column-major 4x4 float
// matrices (element of row r, column c at index 4c + r). Clip space follows the
// device's base convention: right-handed view space looking down -z, clip
// depth in [-w, w]; devices with another depth range adjust the matrix with
// Matrix4x4_AdjustProjection.

inline constexpr float kIdentityMatrix16[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// |w| at or below this makes a projective transform fail.
inline constexpr float kProjectiveWTolerance = 1e-7f;

// w = m3·x + m7·y + m11·z + m15. When |w| exceeds the tolerance writes
// (M·p).xyz / w and returns true; otherwise writes the zero point and returns
// false. out may alias p.
bool Matrix4x4_TransformPointProjective(const float* m, const float* p, float* out);

// fieldOfView is the vertical angle in degrees.
void Matrix4x4_SetPerspective(float* out, float fieldOfView, float aspect, float nearDistance,
                              float farDistance);

void Matrix4x4_SetOrthographic(float* out, float left, float right, float bottom, float top,
                               float nearDistance, float farDistance);

// The adjustment the device applies to every projection it is given, in
// place: depthZeroToOne maps clip depth from [-w, w] to [0, w]; reversedDepth
// then flips it so that near maps to the far end.
void Matrix4x4_AdjustProjection(float* m, uint8_t reversedDepth, uint8_t depthZeroToOne);

// out = a · b (out may alias either).
void Matrix4x4_Multiply(const float* a, const float* b, float* out);

// The names the camera code uses for the builders above.
inline void Matrix_Perspective(float* out, float fieldOfView, float aspect, float nearDistance,
                               float farDistance) {
    Matrix4x4_SetPerspective(out, fieldOfView, aspect, nearDistance, farDistance);
}
inline void Matrix_Orthographic(float* out, float left, float right, float bottom, float top,
                                float nearDistance, float farDistance) {
    Matrix4x4_SetOrthographic(out, left, right, bottom, top, nearDistance, farDistance);
}
// The orthographic projection of the box (left, right, bottom, top, near,
// far) into clip space; the name the device loads use.
inline void Matrix_Ortho(float* out, float left, float right, float bottom, float top, float nearDistance,
                         float farDistance) {
    Matrix4x4_SetOrthographic(out, left, right, bottom, top, nearDistance, farDistance);
}
inline bool Matrix_ProjectPoint(const float* m, const float* p, float* out) {
    return Matrix4x4_TransformPointProjective(m, p, out);
}

// {left, right, bottom, top, near, far} of a perspective projection (the
// frustum edges at the near plane).
void Matrix_ExtractFrustum(const float* m, float* out6);
// The perspective projection of a view's parameter block (17 floats: the
// frustum edges at the block's near plane, its near and far distances, the
// rest unused here), its edges carried to the near distance given and its
// depth range near..far. A block without a positive near distance gives its
// edges as tangents (at distance 1). Returns out.
float* ViewProjection_BuildMatrix(float* out, const float* block17, float nearDistance, float farDistance);
// The view matrix of a pose {position x, y, z, w; rotation x, y, z, w}: the
// inverse of its placement, looking down -z. Returns out.
float* Pose_ToViewMatrix(float* out, const float* pose8);

// Replaces the depth range of a perspective or orthographic projection in
// place (the depth row is rebuilt for the new near and far, the rest kept).
void Matrix_SetNearFar(float* m, float nearDistance, float farDistance);

}  // namespace orrery
