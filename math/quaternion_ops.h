// The math library's rotation and direction operations: rotations between
// directions and from look directions, 3x3 rotations to quaternions,
// spherical interpolation of directions and rotations, rotating towards a
// target, ortho-normalisation, Euler angles in rotation order 4, angle-axis
// conversions and gradient noise.
//
// Quaternions are (x, y, z, w); 3x3 matrices are column-major (row r, column
// c at 3c + r). Nothing here validates its input: a value that is not a
// number gives a result that is not a number, never a trap.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"

namespace orrery {

// The quaternion of a rotation matrix (column-major 3x3).
void Quaternion_FromMatrix3x3(const float m[9], Quaternionf* out);
// The rotation turning the unit direction `from` into the unit direction
// `to`; opposite directions turn half a circle about a vector orthogonal to
// `from`.
void Matrix3x3_FromToRotation(const Vector3f& from, const Vector3f& to, float m[9]);
// A unit vector orthogonal to n (n need not be unit, but not zero).
Vector3f Vector3_Orthogonal(const Vector3f& n);

// Identity for a from or to shorter than kNormalizeEpsilon.
void Quaternion_FromToRotation(const Vector3f& from, const Vector3f& to, Quaternionf* out);
// The rotation looking along forward with up as near to up as it allows; a
// forward parallel to up turns the forward axis onto it; a zero forward logs
// an error and gives the identity.
void Quaternion_LookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf* out);
inline constexpr char kZeroLookRotationMessage[] = "Look rotation viewing vector is zero";

// Shortest-path spherical interpolation at t (not clamped).
void Quaternion_Slerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf* out);
// The directions interpolated on the sphere and their lengths linearly;
// vectors too short to have a direction are interpolated linearly.
void Vector3_Slerp(const Vector3f& a, const Vector3f& b, float t, Vector3f* out);
// current turned towards target by at most maxRadiansDelta and its length
// moved towards the target's by at most maxMagnitudeDelta.
void Vector3_RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
                           float maxMagnitudeDelta, Vector3f* out);
// normal normalised, tangent made orthogonal to it and normalised, binormal
// orthogonal to both; a direction that vanishes is replaced by one the
// others allow.
void Vector3_OrthoNormalize(Vector3f* normal, Vector3f* tangent, Vector3f* binormal);

// Euler angles in radians applied in rotation order 4 (z, then x, then y).
void Quaternion_FromEulerRadians(const Vector3f& euler, Quaternionf* out);
// The angles of a unit rotation in the same order, each in (-pi, pi].
void Quaternion_ToEulerRadians(const Quaternionf& q, Vector3f* out);

// Gradient noise of period 256 in about [-1, 1]: 0 at integer points.
float Noise_Perlin1D(float x);
float Noise_Perlin2D(float x, float y);

}  // namespace orrery
