/*
 * Computes a point's corner weights for a triangle, in space from dot products of edges and in the
 * plane from signed areas. Both functions return the first corner when their divisor is exactly
 * zero.
 */
#include "math/triangle_barycentric.h"

namespace orrery {
namespace {

float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3f Sub(const Vector3f& a, const Vector3f& b) { return Vector3f{a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

// Solves two equations for w1 and w2 by Cramer's rule. Dotting with the edges drops any offset
// along the normal. For corners (0,0,0), (4,0,0), (0,2,0) and point (1,0.5,5), the denominator is
// 16 * 4 = 64 and w1 = 4 * 4 / 64 = 0.25.
float* Triangle_Barycentric(float out[3], const Vector3f vertices[3], const Vector3f& point) {
    const Vector3f e0 = Sub(vertices[1], vertices[0]);
    const Vector3f e1 = Sub(vertices[2], vertices[0]);
    const Vector3f d = Sub(point, vertices[0]);
    const float d00 = Dot(e0, e0), d01 = Dot(e0, e1), d11 = Dot(e1, e1);
    const float d20 = Dot(d, e0), d21 = Dot(d, e1);
    const float denominator = d00 * d11 - d01 * d01;
    if (denominator == 0.0f) {
        out[0] = 1.0f;
        out[1] = out[2] = 0.0f;
        return out;
    }
    const float w1 = (d11 * d20 - d01 * d21) / denominator;
    const float w2 = (d00 * d21 - d01 * d20) / denominator;
    out[0] = 1.0f - w1 - w2;
    out[1] = w1;
    out[2] = w2;
    return out;
}

void TriangleWeights_Compute(const float triangle[3][2], const float point[2], float out[3]) {
    const float* c = triangle[2];
    const float ax = triangle[0][0] - c[0], ay = triangle[0][1] - c[1];
    const float bx = triangle[1][0] - c[0], by = triangle[1][1] - c[1];
    const float px = point[0] - c[0], py = point[1] - c[1];
    // Twice the signed area. Reversing the winding flips this and both numerators, so the ratios
    // keep their sign.
    const float area = ax * by - ay * bx;
    if (area == 0.0f) {
        out[0] = 1.0f;
        out[1] = out[2] = 0.0f;
        return;
    }
    out[0] = (px * by - py * bx) / area;
    out[1] = (ax * py - ay * px) / area;
    out[2] = 1.0f - out[0] - out[1];
}

}  // namespace orrery
