// Script entry points on the blittable math value types: 4x4 matrices
// (by columns), quaternions, 3-vectors and scalars. Values come in by
// pointer and go out through the out-pointer; nothing is validated, raised
// or locked, so equal frustum planes simply give infinities.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/vector_types.h"
#include "scripting/binding_table.h"

namespace orrery {

// Six planes {left, right, bottom, top, near, far}.
struct FrustumPlanes {
    float planes[6];
};
static_assert(sizeof(FrustumPlanes) == 24);

namespace script {
void Matrix4x4_Frustum(float left, float right, float bottom, float top, float zNear, float zFar, Matrix4x4f* out);
// fov in degrees.
void Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar, Matrix4x4f* out);
void Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar, Matrix4x4f* out);
// Places an object at from looking at to (not a view matrix).
void Matrix4x4_LookAt(const Vector3f* from, const Vector3f* to, const Vector3f* up, Matrix4x4f* out);
void Matrix4x4_Transpose(const Matrix4x4f* m, Matrix4x4f* out);
void Matrix4x4_Inverse(const Matrix4x4f* m, Matrix4x4f* out);
void Matrix4x4_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, Matrix4x4f* out);
void Matrix4x4_SetTRS(Matrix4x4f* m, const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale);
void Matrix4x4_GetRotation(const Matrix4x4f* m, Quaternionf* out);
void Matrix4x4_GetLossyScale(const Matrix4x4f* m, Vector3f* out);
void Matrix4x4_DecomposeProjection(const Matrix4x4f* m, FrustumPlanes* out);
// Within kNormalizeEpsilon of the identity.
bool Matrix4x4_TestWithEpsilon(const Matrix4x4f* m);
// The determinant.
float Matrix4x4_LibraryQuery(const Matrix4x4f* m);
// Replaced by its affine inverse.
void Matrix4x4_LibraryInPlace(Matrix4x4f* m);
bool Matrix4x4_IsAffine(const Matrix4x4f* m);
bool Matrix4x4_ApproxEquals(const Matrix4x4f* a, const Matrix4x4f* b, float tolerance);

void Vector3_Slerp(const Vector3f* a, const Vector3f* b, float t, Vector3f* out);
void Vector3_SlerpUnclamped(const Vector3f* a, const Vector3f* b, float t, Vector3f* out);
void Vector3_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadiansDelta,
                           float maxMagnitudeDelta, Vector3f* out);
void Vector3_OrthoNormalize2(Vector3f* normal, Vector3f* tangent);
void Vector3_OrthoNormalize3(Vector3f* normal, Vector3f* tangent, Vector3f* binormal);

void Quaternion_FromToRotation(const Vector3f* from, const Vector3f* to, Quaternionf* out);
void Quaternion_LookRotation(const Vector3f* forward, const Vector3f* up, Quaternionf* out);
void Quaternion_Inverse(const Quaternionf* q, Quaternionf* out);
void Quaternion_Slerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out);
void Quaternion_SlerpUnclamped(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out);
void Quaternion_Lerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out);
void Quaternion_LerpUnclamped(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out);
void Quaternion_FromEulerRadians(const Vector3f* euler, Quaternionf* out);
void Quaternion_ToEulerRadians(const Quaternionf* q, Vector3f* out);
void Quaternion_ToAngleAxis(const Quaternionf* q, float* angle, Vector3f* axis);
// angle in degrees.
void Quaternion_AngleAxis(float angle, const Vector3f* axis, Quaternionf* out);

uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);
float Mathf_GammaToLinear(float value);
float Mathf_LinearToGamma(float value);
float Mathf_Noise2D(float x, float y);
float Mathf_Noise1D(float x);
// The value in all four lanes.
void Math_Vector4FromFloat(float value, Float4* out);
}  // namespace script

BindingTable MathValueBindings();

}  // namespace orrery
