/*
 * Tests the matrix services by identities and by small cases worked by hand. Random inverses are
 * multiplied back and compared with the identity; determinants, a quaternion's matrix and look
 * rotations are compared with known values. Refused inputs are checked for their output where it
 * is defined, as well as for the return value.
 */
#include "math/matrix_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace orrery {
namespace {

// Column-major product a * b. out must be a separate array, as it is filled while a and b are
// still being read.
void Multiply(const float* a, const float* b, float* out) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = s;
        }
}

TEST(MatrixServices, InverseTimesMatrixIsIdentity) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> v(-2, 2);
    for (int round = 0; round < 100; ++round) {
        float m[16], inv[16], product[16];
        for (float& x : m) x = v(rng);
        for (int i = 0; i < 4; ++i) m[5 * i] += 4;  // keep it well conditioned
        ASSERT_TRUE(Matrix4x4_Invert(m, inv));
        Multiply(inv, m, product);
        EXPECT_TRUE(Matrix4x4_IsIdentity(product, 1e-4f)) << round;
    }
}

TEST(MatrixServices, SingularMatrixAndDeterminant) {
    // The second column is twice the first, and such small integers multiply exactly, so the
    // determinant is exactly 0.
    float m[16] = {1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float inv[16];
    EXPECT_FALSE(Matrix4x4_Invert(m, inv));
    EXPECT_EQ(Matrix4x4_Determinant(m), 0.0f);
    // The diagonal gives 2 * 3 * 4 = 24; the translation 1, 2, 3 adds nothing because the last row
    // is 0, 0, 0, 1.
    const float diag[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    EXPECT_FLOAT_EQ(Matrix4x4_Determinant(diag), 24.0f);
    // Swapping two columns flips the sign.
    const float swapped[16] = {0, 3, 0, 0, 2, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    EXPECT_FLOAT_EQ(Matrix4x4_Determinant(swapped), -24.0f);
}

TEST(MatrixServices, RotationMatrixOfQuaternion) {
    const float h = std::sqrt(0.5f);
    const float q[4] = {h, 0, 0, h};  // 90 degrees about x
    float r[9];
    Rotation_ToMatrix3x3(q, r);
    // Read by columns: x stays, y turns to z, and z turns to -y.
    const float expected[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], expected[i], 1e-6f) << i;
    float ident[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(Matrix4x4_IsIdentity(ident, 0));
    // One translation element off by ten times the tolerance is enough to fail.
    ident[12] = 1e-3f;
    EXPECT_FALSE(Matrix4x4_IsIdentity(ident, 1e-4f));
}

TEST(MatrixServices, LookRotationAxesAndDegenerateInputs) {
    struct Case {
        float forward[3], up[3];
        bool ok;
        float x[3], y[3], z[3];
    };
    // The axes of a refused case are those of the identity, so the loop checks them just as it
    // does the accepted ones.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{3, 0, 0}, {0, 2, 0}, true, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},  // lengths do not matter
        {{0, 0, -1}, {0, -1, 0}, true, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
        {{0, 0, 1},
         {1, 1, 0},
         true,
         {0.70710678f, -0.70710678f, 0},
         {0.70710678f, 0.70710678f, 0},
         {0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, false, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // no forward
        {{0, 2, 0}, {0, 1, 0}, false, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // up along forward
    };
    for (const Case& c : cases) {
        float m[16];
        EXPECT_EQ(Matrix_LookRotation(c.forward, c.up, m), c.ok);
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(m[r], c.x[r], 1e-6f) << r;
            EXPECT_NEAR(m[4 + r], c.y[r], 1e-6f) << r;
            EXPECT_NEAR(m[8 + r], c.z[r], 1e-6f) << r;
            EXPECT_EQ(m[12 + r], 0.0f);
            EXPECT_EQ(m[4 * r + 3], 0.0f);
        }
        EXPECT_EQ(m[15], 1.0f);
    }
}

}  // namespace
}  // namespace orrery
