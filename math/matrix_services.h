#pragma once

#include <cstdint>

namespace orrery {

// Small matrix services on column-major 4x4 float matrices (element of row r,
// column c at index 4c + r) and 3x3 matrices (index 3c + r). They take plain
// float arrays so that any module's matrix record can use them.

// Writes the inverse of src into dst. A singular matrix writes all zeros and
// returns false.
bool Matrix4x4_Invert(const float* src, float* dst);
inline bool Matrix_Invert(const float* src, float* dst) { return Matrix4x4_Invert(src, dst); }
// What a view (world-to-camera) matrix gives scripts as its derived matrix:
// the camera-to-world matrix, its inverse (all zeros for a singular view).
inline void Matrix4_DeriveFromView(const float* view, float* out) { Matrix4x4_Invert(view, out); }
// Inverse of a rigid or scaled affine matrix (fourth row 0, 0, 0, 1): the
// 3x3 part inverted, the translation brought back through it.
void Matrix_InvertAffine(const float* src, float* dst);

// True when every element is within tolerance of the identity.
bool Matrix4x4_IsIdentity(const float* m, float tolerance);

float Matrix4x4_Determinant(const float* m);

// Rotation matrix of a unit quaternion (x, y, z, w), column-major 3x3.
void Rotation_ToMatrix3x3(const float* quaternion, float* dst);
// The quaternion's rotation as a column-major 4x4 with a zero translation.
void Quaternion_ToMatrix(const float* quaternion, float* out16);

// Hamilton product a ⊗ b of (x, y, z, w) quaternions: applies b first, then
// a. out may alias either argument.
void Quaternion_Multiply(const float a[4], const float b[4], float out[4]);

// Rotation orders of Rotation_FromVector3: the order in which the axes apply.
inline constexpr int32_t kRotationOrderZXY = 4;
// The rotation of Euler angles in degrees: mode 4 applies z, then x, then y;
// any other mode x, then y, then z. out is a quaternion (x, y, z, w).
void Rotation_FromVector3(float out[4], const float angles[3], int32_t mode);
// The same with the angles in radians.
void Rotation_FromRadians(float out[4], const float radians[3], int32_t mode);

// The rotation whose Z axis is the forward direction and whose Y axis is as
// close to up as the forward allows (X = up x forward, Y = forward x X), as a
// 4x4 matrix without translation. A zero forward, or an up parallel to it,
// writes the identity and returns false.
bool Matrix_LookRotation(const float forward[3], const float up[3], float* matrix16);

// The orthographic projection of the box (OpenGL's definition, depth to
// [-1, 1]).
void Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar, float* out16);
// Translation x rotation (unit quaternion) x scale.
void Matrix4x4_TRS(const float position[3], const float rotation[4], const float scale[3], float* out16);
// The rotation of the 3x3 part, its columns ortho-normalised first (a
// mirrored basis gives the rotation of its un-mirrored form).
void Matrix4x4_GetRotation(const float* m, float out[4]);
// The lengths of the first three columns, the first negated for a mirrored basis.
void Matrix4x4_GetLossyScale(const float* m, float out[3]);
// The six planes {left, right, bottom, top, near, far} of a perspective
// (last row 0, 0, -1, 0) or orthographic projection.
void Matrix4x4_DecomposeProjection(const float* m, float out[6]);

}  // namespace orrery
