/*
 * Builds and edits column-major 4x4 matrices, with element (row, column) at 4 * column + row, for
 * a camera that looks along negative z. The projection builders produce clip depth from -w to w.
 * Matrix_SetNearFar and Matrix_ExtractFrustum rely on that form, so Matrix4x4_AdjustProjection,
 * which converts the depth range, has to come after them. Near and far must differ, since their
 * difference is a divisor.
 */
#include "math/projection_services.h"

#include <cmath>
#include <cstring>

#include "math/matrix_services.h"

namespace orrery {

// A negative w is accepted and divided by; only a w near 0 yields zeros and false. The coordinates
// are copied first, so out may be p itself.
bool Matrix4x4_TransformPointProjective(const float* m, const float* p, float* out) {
    const float x = p[0], y = p[1], z = p[2];
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (std::fabs(w) > kProjectiveWTolerance) {
        const float inv = 1.0f / w;
        const float rx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float ry = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float rz = m[2] * x + m[6] * y + m[10] * z + m[14];
        out[0] = rx * inv;
        out[1] = ry * inv;
        out[2] = rz * inv;
        return true;
    }
    out[0] = out[1] = out[2] = 0.0f;
    return false;
}

void Matrix4x4_SetPerspective(float* out, float fieldOfView, float aspect, float nearDistance,
                              float farDistance) {
    // Multiplying by pi / 360 halves the angle and converts degrees to radians: 90 gives pi / 4
    // and a cotangent of 1.
    const double halfAngle = static_cast<double>(fieldOfView) * (M_PI / 360.0);
    const double cot = 1.0 / std::tan(halfAngle);
    // Near minus far is negative, which gives the depth terms their sign. Near 1 and far 3 make
    // element 10 -2 and element 14 -3, so z = -1 maps to depth -1 and z = -3 to 3 / 3 = 1.
    const double invDepth = 1.0 / (static_cast<double>(nearDistance) - farDistance);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = static_cast<float>(cot / aspect);
    out[5] = static_cast<float>(cot);
    out[10] = static_cast<float>((static_cast<double>(farDistance) + nearDistance) * invDepth);
    out[11] = -1.0f;
    out[14] = static_cast<float>(2.0 * farDistance * nearDistance * invDepth);
}

void Matrix4x4_SetOrthographic(float* out, float left, float right, float bottom, float top,
                               float nearDistance, float farDistance) {
    const float invWidth = 1.0f / (right - left);
    const float invHeight = 1.0f / (top - bottom);
    const float invDepth = 1.0f / (farDistance - nearDistance);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = 2.0f * invWidth;
    out[5] = 2.0f * invHeight;
    out[10] = -2.0f * invDepth;
    out[12] = -(right + left) * invWidth;
    out[13] = -(top + bottom) * invHeight;
    out[14] = -(farDistance + nearDistance) * invDepth;
    out[15] = 1.0f;
}

// Only the z row changes. Each call applies the conversion again, so a matrix must pass through
// once.
void Matrix4x4_AdjustProjection(float* m, uint8_t reversedDepth, uint8_t depthZeroToOne) {
    if (depthZeroToOne) {
        // z' = (z + w) / 2, row 2 of the matrix.
        for (int c = 0; c < 4; ++c) m[4 * c + 2] = 0.5f * (m[4 * c + 2] + m[4 * c + 3]);
        if (reversedDepth) {
            // z'' = w - z'
            for (int c = 0; c < 4; ++c) m[4 * c + 2] = m[4 * c + 3] - m[4 * c + 2];
        }
    } else if (reversedDepth) {
        for (int c = 0; c < 4; ++c) m[4 * c + 2] = -m[4 * c + 2];
    }
}

void Matrix4x4_Multiply(const float* a, const float* b, float* out) {
    // The product is built aside so that out may be a or b.
    float r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r[4 * c + row] = a[row] * b[4 * c] + a[4 + row] * b[4 * c + 1] + a[8 + row] * b[4 * c + 2] +
                             a[12 + row] * b[4 * c + 3];
        }
    }
    std::memcpy(out, r, sizeof(r));
}

void Matrix_SetNearFar(float* m, float nearDistance, float farDistance) {
    const float invDepth = 1.0f / (nearDistance - farDistance);
    if (m[15] == 0.0f) {  // perspective: w = -z
        m[10] = (farDistance + nearDistance) * invDepth;
        m[14] = 2.0f * farDistance * nearDistance * invDepth;
    } else {
        m[10] = 2.0f * invDepth;
        m[14] = (farDistance + nearDistance) * invDepth;
    }
}

void Matrix_ExtractFrustum(const float* m, float* out6) {
    // Solves the perspective terms backwards: elements 10 = -2 and 14 = -3 give near -3 / -3 = 1
    // and far -3 / -1 = 3. The edges are then found at the near distance, as left, right, bottom,
    // top.
    const float nearDistance = m[14] / (m[10] - 1.0f);
    const float farDistance = m[14] / (m[10] + 1.0f);
    out6[0] = nearDistance * (m[8] - 1.0f) / m[0];
    out6[1] = nearDistance * (m[8] + 1.0f) / m[0];
    out6[2] = nearDistance * (m[9] - 1.0f) / m[5];
    out6[3] = nearDistance * (m[9] + 1.0f) / m[5];
    out6[4] = nearDistance;
    out6[5] = farDistance;
}

float* ViewProjection_BuildMatrix(float* out, const float* block17, float nearDistance, float farDistance) {
    const float blockNear = block17[4];
    // The block's edges are measured at its own near distance, or at distance 1 when that is not
    // positive. Edges of -0.5 and 0.5 at 0.5 become -2 and 2 for a near of 2, which keeps the
    // viewing angle.
    const float scale = blockNear > 0.0f ? nearDistance / blockNear : nearDistance;
    const float l = block17[0] * scale, r = block17[1] * scale, b = block17[2] * scale, t = block17[3] * scale;
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = 2.0f * nearDistance / (r - l);
    out[5] = 2.0f * nearDistance / (t - b);
    out[8] = (r + l) / (r - l);
    out[9] = (t + b) / (t - b);
    out[10] = -(farDistance + nearDistance) / (farDistance - nearDistance);
    out[11] = -1.0f;
    out[14] = -2.0f * farDistance * nearDistance / (farDistance - nearDistance);
    return out;
}

float* Pose_ToViewMatrix(float* out, const float* pose8) {
    static constexpr float kFlipZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    float placement[16];
    Quaternion_ToMatrix(pose8 + 4, placement);
    placement[12] = pose8[0];
    placement[13] = pose8[1];
    placement[14] = pose8[2];
    float inverse[16];
    Matrix_InvertAffine(placement, inverse);
    // The projections look along negative z, so z is negated after the inverse: a point at z = 2
    // in the pose's own space ends at z = -2, in front of the camera.
    Matrix4x4_Multiply(kFlipZ, inverse, out);
    return out;
}

}  // namespace orrery
