#pragma once

#include <cstdint>

#include "math/culling.h"
#include "math/vector_types.h"

namespace orrery {

// Eight frustum corners. 0..3 lie on the near face and 4..7 on the far face;
// on each face the corners follow the unit cube's (x, y) signs (-,-), (+,-),
// (+,+), (-,+), so corner i + 4 lies behind corner i.
struct FrustumCorners {
    Vector3f corners[8];
};
static_assert(sizeof(FrustumCorners) == 96);

// Transforms the unit cube's corners by the matrix (projective divide). Given
// the inverse view-projection this is the world-space frustum. A corner whose
// w vanishes comes out as the zero point.
void TransformUnitCubeCorners(const Matrix4x4f& m, FrustumCorners* out);

// Slice between depth fractions a (near) and b (far):
// out[i] = a·far[i] + (1 − a)·near[i], out[i + 4] = b·far[i] + (1 − b)·near[i].
void LerpFrustumCorners(const FrustumCorners& corners, float nearFraction, float farFraction,
                        FrustumCorners* out);

// Sphere around a slice from corners 0, 3, 5 and 7: one of two diameter
// spheres when it holds the other pair, else the sphere through all four.
void FrustumSlice_BoundingSphere(const FrustumCorners& corners, Vector3f* outCenter, float* outRadius);

// Smallest sphere found by shrinking and regrowing a centroid sphere over
// passCount passes; passCount <= 0 gives the centroid sphere.
void Points8_IterativeBoundingSphere(const Vector3f points[8], int32_t passCount, Vector3f* outCenter,
                                     float* outRadius);

// Sphere through four points. Coplanar points divide by zero and give
// infinite or NaN results.
void Sphere_Circumscribe4(const Vector3f points[4], Vector3f* outCenter, float* outRadius);

// The six clip planes of a view-projection matrix (row 3 ± rows 0, 1, 2:
// left, right, bottom, top, near, far), each divided by its normal's length;
// normals point into the volume.
void FrustumPlanesFromMatrix(const Matrix4x4f& m, Plane outPlanes[6]);

// Apex (the matrix's translation) then the four base corners M·(∓s, ∓s, a)
// with s = a / b, in the order (-,-), (+,-), (+,+), (-,+).
void SpotPyramid_Points(float depth, float divisor, const Matrix4x4f& m, Vector3f out[5]);

}  // namespace orrery
