/*
 * Builds, inverts and takes apart column-major matrices, and turns quaternions and Euler angles
 * into rotations. The general inverse and the determinant share one double-precision adjugate,
 * while the affine inverse works in floats on the 3x3 part. Matrix4x4_TRS composes a transform;
 * Matrix4x4_GetLossyScale and Matrix4x4_GetRotation split one up again and must treat mirroring
 * alike. Matrix4x4_DecomposeProjection likewise undoes Matrix4x4_Ortho, and handles perspective
 * too. The routines keep no state between calls.
 */
#include "math/matrix_services.h"

#include <cmath>

#include "math/quaternion_ops.h"

namespace orrery {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Cofactor expansion in double precision; the adjugate is shared by the
// determinant and the inverse.
void Adjugate(const float* m, double* adj, double* det) {
    // Widens each element before it is multiplied, so the products below are formed in double.
    auto a = [m](int r, int c) { return static_cast<double>(m[4 * c + r]); };
    // s0 to s5 are the 2x2 determinants of rows 0 and 1, c0 to c5 those of rows 2 and 3, both over
    // the column pairs 01, 02, 03, 12, 13, 23. The determinant pairs each s with the c of the
    // other two columns, such as s0 (columns 0, 1) with c5 (columns 2, 3).
    const double s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    const double s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    const double s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    const double s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    const double s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    const double s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    const double c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    const double c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    const double c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    const double c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    const double c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    const double c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    *det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // adj(r, c) stored at 4c + r.
    double* o = adj;
    // The adjugate is already transposed: entry (r, c) holds the cofactor of (c, r), so scaling by
    // 1 / det is all the inverse still needs.
    auto set = [o](int r, int c, double v) { o[4 * c + r] = v; };
    set(0, 0, a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3);
    set(0, 1, -a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3);
    set(0, 2, a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3);
    set(0, 3, -a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3);
    set(1, 0, -a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1);
    set(1, 1, a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1);
    set(1, 2, -a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1);
    set(1, 3, a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1);
    set(2, 0, a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0);
    set(2, 1, -a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0);
    set(2, 2, a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0);
    set(2, 3, -a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0);
    set(3, 0, -a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0);
    set(3, 1, a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0);
    set(3, 2, -a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0);
    set(3, 3, a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0);
}

}  // namespace

// Works from the local adjugate, so dst may be the same array as src.
bool Matrix4x4_Invert(const float* src, float* dst) {
    double adj[16];
    double det = 0.0;
    Adjugate(src, adj, &det);
    // Tests for exactly zero, with no tolerance: a tiny but nonzero determinant is still inverted
    // and gives large elements. The finite test sends a NaN or infinite determinant down the
    // singular path.
    if (det == 0.0 || !std::isfinite(det)) {
        for (int i = 0; i < 16; ++i) dst[i] = 0.0f;
        return false;
    }
    const double inv = 1.0 / det;
    for (int i = 0; i < 16; ++i) dst[i] = static_cast<float>(adj[i] * inv);
    return true;
}

bool Matrix4x4_IsIdentity(const float* m, float tolerance) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            const float expected = r == c ? 1.0f : 0.0f;
            // Written as a negated <= so that a NaN element fails. The bound is inclusive, so a
            // tolerance of 0 accepts an exact identity.
            if (!(std::fabs(m[4 * c + r] - expected) <= tolerance)) return false;
        }
    }
    return true;
}

float Matrix4x4_Determinant(const float* m) {
    double adj[16];
    double det = 0.0;
    Adjugate(m, adj, &det);
    return static_cast<float>(det);
}

// Each group of three is the image of one axis. The formula does not normalise, so a quaternion
// that is not of unit length gives a matrix that is no pure rotation.
void Rotation_ToMatrix3x3(const float* q, float* dst) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    dst[0] = 1.0f - 2.0f * (y * y + z * z);
    dst[1] = 2.0f * (x * y + z * w);
    dst[2] = 2.0f * (x * z - y * w);
    dst[3] = 2.0f * (x * y - z * w);
    dst[4] = 1.0f - 2.0f * (x * x + z * z);
    dst[5] = 2.0f * (y * z + x * w);
    dst[6] = 2.0f * (x * z + y * w);
    dst[7] = 2.0f * (y * z - x * w);
    dst[8] = 1.0f - 2.0f * (x * x + y * y);
}

bool Matrix_LookRotation(const float forward[3], const float up[3], float* m) {
    constexpr float kEpsilon = 1e-12f;  // squared lengths below this are no direction
    // Indices 0, 5, 10 and 15 are the diagonal. Writing the identity first means both early
    // returns below leave it as the result.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    const float f2 = forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2];
    if (!(f2 > kEpsilon)) return false;
    const float fl = std::sqrt(f2);
    const float z[3] = {forward[0] / fl, forward[1] / fl, forward[2] / fl};
    // up is not normalised, so the test below sees its length as well as its angle to forward: a
    // very short up is refused like a parallel one. For forward (0, 0, 1) and up (1, 1, 0), x is
    // (1, -1, 0) before scaling.
    float x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
    const float x2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    if (!(x2 > kEpsilon)) return false;
    const float xl = std::sqrt(x2);
    for (float& v : x) v /= xl;
    // z and x are unit length and perpendicular, so y needs no normalising.
    const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    for (int r = 0; r < 3; ++r) {
        m[r] = x[r];
        m[4 + r] = y[r];
        m[8 + r] = z[r];
    }
    return true;
}

// Expects a 3x3 part with a nonzero determinant: it is divided by without a test, unlike in
// Matrix4x4_Invert, and there is no failure result.
void Matrix_InvertAffine(const float* m, float* dst) {
    // Columns a, b, c of the 3x3 part; its inverse has the cross products as rows.
    const float a[3] = {m[0], m[1], m[2]}, b[3] = {m[4], m[5], m[6]}, c[3] = {m[8], m[9], m[10]};
    const float bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
    const float ca[3] = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2], c[0] * a[1] - c[1] * a[0]};
    const float ab[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // The triple product a . (b x c), which reuses the first cross product.
    const float det = a[0] * bc[0] + a[1] * bc[1] + a[2] * bc[2];
    const float inv = 1.0f / det;
    // The result is gathered here because the translation of m is still read after the 3x3 part is
    // done; this lets dst be m itself.
    float r[16];
    for (int i = 0; i < 3; ++i) {
        r[i * 4 + 0] = bc[i] * inv;
        r[i * 4 + 1] = ca[i] * inv;
        r[i * 4 + 2] = ab[i] * inv;
        r[i * 4 + 3] = 0.0f;
    }
    // The new translation is minus the inverted 3x3 part times the old one. With a scale of 2 and
    // a translation of 4 on x, it is -(0.5 * 4) = -2.
    for (int row = 0; row < 3; ++row)
        r[12 + row] = -(r[row] * m[12] + r[4 + row] * m[13] + r[8 + row] * m[14]);
    r[15] = 1.0f;
    for (int i = 0; i < 16; ++i) dst[i] = r[i];
}

void Quaternion_ToMatrix(const float* quaternion, float* out16) {
    float r[9];
    Rotation_ToMatrix3x3(quaternion, r);
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) out16[4 * c + row] = r[3 * c + row];
        out16[4 * c + 3] = 0;
    }
    out16[12] = out16[13] = out16[14] = 0;
    out16[15] = 1;
}

void Quaternion_Multiply(const float a[4], const float b[4], float out[4]) {
    // All four components are computed before out is written, which is what allows it to alias a
    // or b.
    const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void Rotation_FromVector3(float out[4], const float angles[3], int32_t mode) {
    const float radians[3] = {angles[0] * kDegreesToRadians, angles[1] * kDegreesToRadians,
                              angles[2] * kDegreesToRadians};
    Rotation_FromRadians(out, radians, mode);
}

void Rotation_FromRadians(float out[4], const float radians[3], int32_t mode) {
    // A quaternion holds the sine and cosine of half its angle: a quarter turn about x gives
    // (0.7071, 0, 0, 0.7071).
    const float hx = radians[0] * 0.5f;
    const float hy = radians[1] * 0.5f;
    const float hz = radians[2] * 0.5f;
    const float qx[4] = {std::sin(hx), 0, 0, std::cos(hx)};
    const float qy[4] = {0, std::sin(hy), 0, std::cos(hy)};
    const float qz[4] = {0, 0, std::sin(hz), std::cos(hz)};
    float t[4];
    // The right-hand operand of a product acts first, so the axis applied first stands last: qy *
    // qx * qz here, qz * qy * qx in the other branch.
    if (mode == kRotationOrderZXY) {
        Quaternion_Multiply(qy, qx, t);  // z first, then x, then y
        Quaternion_Multiply(t, qz, out);
    } else {
        Quaternion_Multiply(qz, qy, t);
        Quaternion_Multiply(t, qx, out);
    }
}

// Opposite planes must differ, since each pair's distance is a divisor. For l = 0 and r = 10, m[0]
// is 0.2 and m[12] is -1, so x = 0 maps to -1 and x = 10 to 1. The minus in m[10] puts the near
// plane at z = -n.
void Matrix4x4_Ortho(float l, float r, float b, float t, float n, float f, float* m) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -2.0f / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
    m[15] = 1.0f;
}

void Matrix4x4_TRS(const float position[3], const float rotation[4], const float scale[3], float* m) {
    float r[9];
    Rotation_ToMatrix3x3(rotation, r);
    for (int c = 0; c < 3; ++c) {
        // Scaling whole columns applies the scale before the rotation, along the object's own
        // axes.
        for (int row = 0; row < 3; ++row) m[4 * c + row] = r[3 * c + row] * scale[c];
        m[4 * c + 3] = 0.0f;
    }
    m[12] = position[0];
    m[13] = position[1];
    m[14] = position[2];
    m[15] = 1.0f;
}

namespace {

// Takes a 4x4 matrix and skips its fourth row, hence the indices 0-2, 4-6 and 8-10. Its callers
// use just the sign, which is negative for a mirrored basis.
float Determinant3x3(const float* m) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

}  // namespace

void Matrix4x4_GetLossyScale(const float* m, float out[3]) {
    for (int c = 0; c < 3; ++c)
        out[c] = std::sqrt(m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] + m[4 * c + 2] * m[4 * c + 2]);
    // Column lengths cannot tell which axis was mirrored, so the sign goes to x by convention: a
    // scale of (2, -3, 4) comes back as (-2, 3, 4).
    if (Determinant3x3(m) < 0.0f) out[0] = -out[0];
}

void Matrix4x4_GetRotation(const float* m, float out[4]) {
    Vector3f x{m[0], m[1], m[2]}, y{m[4], m[5], m[6]}, z{m[8], m[9], m[10]};
    // Flips the same axis as Matrix4x4_GetLossyScale, so that rotation and scale together still
    // give the original for a matrix without shear.
    if (Determinant3x3(m) < 0.0f) x = {-x.x, -x.y, -x.z};
    Vector3_OrthoNormalize(&x, &y, &z);
    const float basis[9] = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
    Quaternionf q;
    Quaternion_FromMatrix3x3(basis, &q);
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

void Matrix4x4_DecomposeProjection(const float* m, float out[6]) {
    float n, f;
    // An orthographic projection has 1 here and a perspective one 0, which selects the equations
    // to solve.
    if (m[15] == 0.0f) {  // perspective
        // The side planes below are scaled by n, so it comes first. With near 1 and far 3, m[10]
        // is -2 and m[14] is -3, giving n = -3 / -3 = 1 and f = -3 / -1 = 3.
        n = m[14] / (m[10] - 1.0f);
        f = m[14] / (m[10] + 1.0f);
        out[0] = n * (m[8] - 1.0f) / m[0];
        out[1] = n * (m[8] + 1.0f) / m[0];
        out[2] = n * (m[9] - 1.0f) / m[5];
        out[3] = n * (m[9] + 1.0f) / m[5];
    } else {
        // Solves the terms of Matrix4x4_Ortho backwards: with m[0] = 0.2 and m[12] = -1, left is 0
        // and right is 2 / 0.2 = 10.
        n = (m[14] + 1.0f) / m[10];
        f = (m[14] - 1.0f) / m[10];
        out[0] = -(1.0f + m[12]) / m[0];
        out[1] = (1.0f - m[12]) / m[0];
        out[2] = -(1.0f + m[13]) / m[5];
        out[3] = (1.0f - m[13]) / m[5];
    }
    out[4] = n;
    out[5] = f;
}

}  // namespace orrery
