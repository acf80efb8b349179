#include "math/projective_point.h"

#include <cmath>

namespace orrery {

bool Matrix4x4_MultiplyPointProjective(const float* m, const Vector3f& point, Vector3f* result) {
    const float x = point.x, y = point.y, z = point.z;
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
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

void RectLayout_Apply(RectF* out, const RectF& rect, const float* matrix16, float* corners) {
    Vector3f c1, c2;
    Matrix4x4_MultiplyPointProjective(matrix16, {rect.x, rect.y, 0.0f}, &c1);
    Matrix4x4_MultiplyPointProjective(matrix16, {rect.x + rect.width, rect.y + rect.height, 0.0f}, &c2);
    *out = {c1.x, c1.y, c2.x - c1.x, c2.y - c1.y};
    if (corners != nullptr) {
        corners[0] = c1.x;
        corners[1] = c1.y;
        corners[2] = c2.x;
        corners[3] = c2.y;
    }
}

}  // namespace orrery
