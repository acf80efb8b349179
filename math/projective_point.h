// Points through a full 4x4 transform with the perspective divide, and
// rectangles through the same transform by their corners. The 2D interface
// layer converts between its local and outer coordinates with these.
#pragma once

#include "core/numeric/numeric_conversions.h"  // RectF, Vector3f

namespace orrery {

// Below this |w| a point lies on the plane through the eye: its divide is
// meaningless, so it maps to the origin instead of to huge values.
inline constexpr float kProjectiveEpsilon = 1e-5f;

// result = the first three components of M·(p, 1) divided by its w, where M
// is column-major (element of row r, column c at 4c + r). When |w| is not
// above kProjectiveEpsilon the result is (0, 0, 0) and the answer is false.
// result may alias point.
bool Matrix4x4_MultiplyPointProjective(const float* matrix16, const Vector3f& point, Vector3f* result);

// The rectangle's corners (x, y) and (x + width, y + height) through
// Matrix4x4_MultiplyPointProjective. *out is the rectangle between the two
// transformed corners {c1.x, c1.y, c2.x - c1.x, c2.y - c1.y}; corners, when
// given, receives (c1.x, c1.y, c2.x, c2.y).
void RectLayout_Apply(RectF* out, const RectF& rect, const float* matrix16, float* corners);

}  // namespace orrery
