// Points through a 4x4 transform: affinely (the fourth row ignored) or with
// the perspective divide, and rectangles through the same transform by
// their corners. The 2D interface layer converts between its local and
// outer coordinates with these.
#pragma once

#include "core/numeric/numeric_conversions.h"  // RectF, Vector3f

namespace orrery {

// out = M·(x, y, z, 1) without the fourth row (M column-major), each
// coordinate summed as ((m[r+4]·y + m[r]·x) + m[r+8]·z) + m[r+12].
Vector3f* Matrix4x4_MultiplyPoint3(const float* matrix, Vector3f* out, const Vector3f* point);

// Below this |w| a point lies on the plane through the eye: its divide is
// meaningless, so it maps to the origin instead of to huge values.
inline constexpr float kProjectiveEpsilon = 1e-5f;

// result = the first three components of M·(p, 1) divided by its w, where M
// is column-major (element of row r, column c at 4c + r). When |w| is not
// above kProjectiveEpsilon the result is (0, 0, 0) and the answer is false.
// result may alias point.
bool Matrix4x4_MultiplyPointProjective(const float* matrix16, const Vector3f& point, Vector3f* result);

// The rectangle's corners (x, y) and (x + width, y + height) through
// Matrix4x4_MultiplyPointProjective. *out is the rectangle the transformed
// corners span (smallest corner first, sizes not negative); spans, when
// given, receives {c1.x, c1.y, c2.x - c1.x, c2.y - c1.y}, whose sizes are
// negative where the transform mirrors.
void RectLayout_Apply(RectF* out, const RectF& rect, const float* matrix16, float* spans);

}  // namespace orrery
