/*
 * Computes corners, clip planes and bounding spheres of view volumes, with no state kept between
 * calls. TransformUnitCubeCorners sets the corner order that slicing and the slice sphere then
 * index by, and a slice that fits neither diameter sphere goes on to Sphere_Circumscribe4. The
 * iterative sphere works on eight points in whatever order they come. Matrices are column-major,
 * with the translation in elements 12 to 14.
 */
#include "math/frustum_geometry.h"

#include <cmath>

#include "math/matrix_services.h"
#include "math/projection_services.h"

namespace orrery {
namespace {

// The iterative sphere first shrinks the radius to this fraction of itself
// and moves the factor up by the range over the passes.
constexpr float kInitialShrinkFactor = 0.9f;
constexpr float kShrinkRange = 0.1f;

constexpr float kUnitCube[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

inline Vector3f Sub(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Midpoint(const Vector3f& a, const Vector3f& b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}
inline float DistanceSquared(const Vector3f& a, const Vector3f& b) {
    const Vector3f d = Sub(a, b);
    return Dot(d, d);
}

// At f = 0 or 1 the weights are exactly 0 and 1, so finite corners come back equal; the form near
// + f * (far - near) could round.
inline Vector3f Lerp(const Vector3f& nearCorner, const Vector3f& farCorner, float f) {
    const float g = 1.0f - f;
    return {f * farCorner.x + g * nearCorner.x, f * farCorner.y + g * nearCorner.y,
            f * farCorner.z + g * nearCorner.z};
}

// Ignores the matrix's bottom row and does not divide by w, so it suits affine matrices only.
inline Vector3f TransformPoint(const Matrix4x4f& m, float x, float y, float z) {
    const float* a = m.m;
    return {a[0] * x + a[4] * y + a[8] * z + a[12], a[1] * x + a[5] * y + a[9] * z + a[13],
            a[2] * x + a[6] * y + a[10] * z + a[14]};
}

}  // namespace

void TransformUnitCubeCorners(const Matrix4x4f& m, FrustumCorners* out) {
    for (int i = 0; i < 8; ++i) {
        // Passes &x as a three-float array, which relies on x, y and z lying next to each other.
        Matrix4x4_TransformPointProjective(m.m, kUnitCube[i], &out->corners[i].x);
    }
}

void LerpFrustumCorners(const FrustumCorners& corners, float nearFraction, float farFraction,
                        FrustumCorners* out) {
    // Read all inputs before writing: out may be the input.
    const FrustumCorners in = corners;
    for (int i = 0; i < 4; ++i) {
        out->corners[i] = Lerp(in.corners[i], in.corners[i + 4], nearFraction);
        out->corners[i + 4] = Lerp(in.corners[i], in.corners[i + 4], farFraction);
    }
}

void FrustumSlice_BoundingSphere(const FrustumCorners& corners, Vector3f* outCenter, float* outRadius) {
    const Vector3f& p0 = corners.corners[0];
    const Vector3f& p3 = corners.corners[3];
    const Vector3f& p5 = corners.corners[5];
    const Vector3f& p7 = corners.corners[7];

    // First try: the far face's diagonal as diameter. With far corners at ±20, z = 1, the centre
    // is (0, 0, 1) and r2 is 800; a near corner (-1, -1, 0) is at squared distance 3 and fits.
    Vector3f center = Midpoint(p5, p7);
    float r2 = DistanceSquared(p5, center);
    if (DistanceSquared(p0, center) <= r2 && DistanceSquared(p3, center) <= r2) {
        *outCenter = center;
        *outRadius = std::sqrt(r2);
        return;
    }
    // Second try: the near face's edge from corner 0 to corner 3 as diameter.
    center = Midpoint(p0, p3);
    r2 = DistanceSquared(p0, center);
    if (DistanceSquared(p5, center) <= r2 && DistanceSquared(p7, center) <= r2) {
        *outCenter = center;
        *outRadius = std::sqrt(r2);
        return;
    }
    // In a slice symmetric about its axis, equal distance to 0 and 3 centres the sphere in y, and
    // equal distance to 5 and 7 then centres it in x, so it passes through the other four corners
    // too.
    const Vector3f four[4] = {p0, p3, p5, p7};
    Sphere_Circumscribe4(four, outCenter, outRadius);
}

void Sphere_Circumscribe4(const Vector3f points[4], Vector3f* outCenter, float* outRadius) {
    // A point p on the sphere satisfies |p|² = 2 c·p + k with k = r² - |c|². Four points give a
    // linear system in 2c and k, solved by Cramer's rule; q holds the |p|² column.
    float x[4], y[4], z[4], q[4];
    const float one[4] = {1, 1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        x[k] = points[k].x;
        y[k] = points[k].y;
        z[k] = points[k].z;
        q[k] = Dot(points[k], points[k]);
    }
    // Column-major: the four arguments are the matrix's columns.
    auto det = [](const float* c0, const float* c1, const float* c2, const float* c3) {
        float m[16];
        for (int k = 0; k < 4; ++k) {
            m[k] = c0[k];
            m[4 + k] = c1[k];
            m[8 + k] = c2[k];
            m[12 + k] = c3[k];
        }
        return static_cast<double>(Matrix4x4_Determinant(m));
    };
    const double a = det(x, y, z, one);
    const double dx = det(q, y, z, one);
    const double dy = det(x, q, z, one);
    const double dz = det(x, y, q, one);
    // Here q stands first instead of last, which is three column swaps and flips the sign: k = -c
    // / a, hence the minus in the radius. For (0,0,0), (2,0,0), (0,2,0), (0,0,2), c is 0, the
    // centre (1,1,1) and the radius √3.
    const double c = det(q, x, y, z);

    const double cx = dx * 0.5 / a;
    const double cy = dy * 0.5 / a;
    const double cz = dz * 0.5 / a;
    outCenter->x = static_cast<float>(cx);
    outCenter->y = static_cast<float>(cy);
    outCenter->z = static_cast<float>(cz);
    *outRadius = static_cast<float>(std::sqrt(cx * cx + cy * cy + cz * cz - c / a));
}

void Points8_IterativeBoundingSphere(const Vector3f points[8], int32_t passCount, Vector3f* outCenter,
                                     float* outRadius) {
    Vector3f center{0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        center.x += points[i].x;
        center.y += points[i].y;
        center.z += points[i].z;
    }
    center = {center.x * 0.125f, center.y * 0.125f, center.z * 0.125f};
    float radius = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const float d = std::sqrt(DistanceSquared(points[i], center));
        if (d > radius) radius = d;
    }
    Vector3f bestCenter = center;
    float bestRadius = radius;
    *outCenter = bestCenter;
    *outRadius = bestRadius;
    // Also keeps a count of 0 out of the setup below. With one pass the step is infinite, but it
    // is added after that pass and not used.
    if (passCount <= 0) return;

    float factor = kInitialShrinkFactor;
    // Spreads the factors evenly from 0.9 to 1.0: eight passes step by 0.1 / 7, about 0.014, so
    // the last pass hardly shrinks.
    const float step = kShrinkRange / static_cast<float>(passCount - 1);
    for (int32_t pass = 0; pass < passCount; ++pass) {
        radius *= factor;
        for (int n = 0; n < 8; ++n) {
            // Each pass starts one point later, so the order in which points pull the centre
            // varies.
            const Vector3f& p = points[(pass + n) % 8];
            const Vector3f toPoint = Sub(p, center);
            const float d = std::sqrt(Dot(toPoint, toPoint));
            if (d > radius) {
                // The grown sphere spans from the old sphere's far side to p, so points already
                // covered in this pass stay inside. With radius 2 and d 4 it grows to 3 and the
                // centre moves by 1. Since d exceeds a non-negative radius, the division by d is
                // not by zero.
                const float grown = (d + radius) * 0.5f;
                const float move = (grown - radius) / d;
                center = {center.x + toPoint.x * move, center.y + toPoint.y * move,
                          center.z + toPoint.z * move};
                radius = grown;
            }
        }
        // A pass can end larger than an earlier one, so the result is replaced only by a smaller
        // sphere. The next pass still continues from the current centre and radius.
        if (bestRadius > radius) {
            bestCenter = center;
            bestRadius = radius;
            *outCenter = bestCenter;
            *outRadius = bestRadius;
        }
        factor += step;
    }
}

void FrustumPlanesFromMatrix(const Matrix4x4f& m, Plane outPlanes[6]) {
    auto row = [&m](int r, int c) { return m.m[4 * c + r]; };
    for (int i = 0; i < 6; ++i) {
        const int r = i / 2;
        const float sign = (i & 1) ? -1.0f : 1.0f;
        float plane[4];
        // A point is inside when -w <= x <= w, that is (row 3 ± row 0)·p >= 0, and likewise for y
        // and z. Even i takes the plus side: i = 3 gives row 3 - row 1, the top.
        for (int c = 0; c < 4; ++c) plane[c] = row(3, c) + sign * row(r, c);
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // The offset is scaled along with the normal, so plugging in a point gives its distance. A
        // zero normal yields an all-zero plane instead of infinities.
        const float inv = length > 0.0f ? 1.0f / length : 0.0f;
        outPlanes[i] = {plane[0] * inv, plane[1] * inv, plane[2] * inv, plane[3] * inv};
    }
}

void SpotPyramid_Points(float depth, float divisor, const Matrix4x4f& m, Vector3f out[5]) {
    // Half the base's side: depth 4 and divisor 2 give s = 2. The half-angle's tangent is 1 /
    // divisor.
    const float s = depth / divisor;
    out[0] = {m.m[12], m.m[13], m.m[14]};
    out[1] = TransformPoint(m, -s, -s, depth);
    out[2] = TransformPoint(m, s, -s, depth);
    out[3] = TransformPoint(m, s, s, depth);
    out[4] = TransformPoint(m, -s, s, depth);
}

}  // namespace orrery
