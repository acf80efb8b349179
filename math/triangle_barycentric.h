// Barycentric coordinates of a point with respect to a triangle.
#pragma once

#include "core/numeric/numeric_conversions.h"

namespace orrery {

// Weights (w0, w1, w2) with p ≈ w0·v0 + w1·v1 + w2·v2 for the point projected
// onto the triangle's plane; they sum to 1. A degenerate triangle gives
// (1, 0, 0). Returns out.
float* Triangle_Barycentric(float out[3], const Vector3f vertices[3], const Vector3f& point);

// The same in the plane, from 2D differences to the third corner c:
// u = cross(p - c, b - c) / cross(a - c, b - c), v = cross(a - c, p - c) /
// cross(a - c, b - c), and out = (u, v, 1 - u - v) for corners (a, b, c).
// The ratios of signed areas make the weights independent of the winding. A
// triangle of zero area gives (1, 0, 0).
void TriangleWeights_Compute(const float triangle[3][2], const float point[2], float out[3]);

}  // namespace orrery
