// Barycentric coordinates of a point with respect to a triangle.
#pragma once

#include "core/numeric_conversions.h"

namespace orrery {

// Weights (w0, w1, w2) with p ≈ w0·v0 + w1·v1 + w2·v2 for the point projected
// onto the triangle's plane; they sum to 1. A degenerate triangle gives
// (1, 0, 0). Returns out.
float* Triangle_Barycentric(float out[3], const Vector3f vertices[3], const Vector3f& point);

}  // namespace orrery
