/*
 * Carries points through a column-major 4x4 matrix, either affinely or with a divide by w, and
 * builds the rectangle transform from two such projective points at z = 0.
 */
#include "math/projective_point.h"

#include <cmath>

namespace orrery {

Vector3f* Matrix4x4_MultiplyPoint3(const float* m, Vector3f* out, const Vector3f* p) {
    // Copied first, so out may be the same vector as p. The sums below keep a fixed order because
    // float addition rounds differently when regrouped.
    const float x = p->x, y = p->y, z = p->z;
    out->x = ((m[4] * y + m[0] * x) + m[8] * z) + m[12];
    out->y = ((m[5] * y + m[1] * x) + m[9] * z) + m[13];
    out->z = ((m[6] * y + m[2] * x) + m[10] * z) + m[14];
    return out;
}

bool Matrix4x4_MultiplyPointProjective(const float* m, const Vector3f& point, Vector3f* result) {
    const float x = point.x, y = point.y, z = point.z;
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    // Written as a negated comparison so that a NaN w fails too.
    if (!(std::fabs(w) > kProjectiveEpsilon)) {
        *result = {0.0f, 0.0f, 0.0f};
        return false;
    }
    const float rx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float ry = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float rz = m[2] * x + m[6] * y + m[10] * z + m[14];
    *result = {rx / w, ry / w, rz / w};
    return true;
}

// Two opposite corners describe the result only while the transform keeps the sides parallel to
// the axes.
void RectLayout_Apply(RectF* out, const RectF& rect, const float* matrix16, float* spans) {
    Vector3f c1, c2;
    Matrix4x4_MultiplyPointProjective(matrix16, {rect.x, rect.y, 0.0f}, &c1);
    Matrix4x4_MultiplyPointProjective(matrix16, {rect.x + rect.width, rect.y + rect.height, 0.0f}, &c2);
    *out = {std::fmin(c1.x, c2.x), std::fmin(c1.y, c2.y), std::fabs(c2.x - c1.x), std::fabs(c2.y - c1.y)};
    if (spans != nullptr) {
        spans[0] = c1.x;
        spans[1] = c1.y;
        spans[2] = c2.x - c1.x;
        spans[3] = c2.y - c1.y;
    }
}

}  // namespace orrery
