/*
 * Sends known points through the built matrices and compares the results with positions worked out
 * by hand, mostly by way of Matrix4x4_TransformPointProjective, so a fault in that routine shows
 * up in the builder tests as well. Matrices are written column by column, which puts a translation
 * in elements 12 to 14 and the w row in 3, 7, 11 and 15. Perspective frustums are checked by a
 * round trip through Matrix_ExtractFrustum.
 */
#include "math/projection_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orrery {
namespace {

TEST(TransformPointProjective, DividesByWAndFailsOnVanishingW) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4, 5, 0};  // w = 2z
    const float p[3] = {1, 2, 4};
    float out[3];
    // At z = 4 the divisor is 8 and the undivided point is (1 + 3, 2 + 4, 4 + 5) = (4, 6, 9).
    EXPECT_TRUE(Matrix4x4_TransformPointProjective(m, p, out));
    EXPECT_FLOAT_EQ(out[0], 4.0f / 8.0f);
    EXPECT_FLOAT_EQ(out[1], 6.0f / 8.0f);
    EXPECT_FLOAT_EQ(out[2], 9.0f / 8.0f);
    const float onPlane[3] = {1, 2, 0};
    // Filled with sevens so that the zeros below prove the failing call writes its output.
    float zero[3] = {7, 7, 7};
    EXPECT_FALSE(Matrix4x4_TransformPointProjective(m, onPlane, zero));
    EXPECT_EQ(zero[0], 0.0f);
    EXPECT_EQ(zero[1], 0.0f);
    EXPECT_EQ(zero[2], 0.0f);
}

TEST(ProjectionBuilders, PerspectiveMapsNearAndFarToClipDepthRange) {
    float m[16];
    Matrix4x4_SetPerspective(m, 90.0f, 2.0f, 1.0f, 10.0f);
    // Half of 90 degrees has tangent 1, so at distance 1 the top edge is y = 1, and the aspect of
    // 2 puts the right edge at x = 2.
    const float nearTopRight[3] = {2, 1, -1};
    const float farPoint[3] = {0, 0, -10};
    float out[3];
    ASSERT_TRUE(Matrix4x4_TransformPointProjective(m, nearTopRight, out));
    EXPECT_NEAR(out[0], 1.0f, 1e-6f);
    EXPECT_NEAR(out[1], 1.0f, 1e-6f);
    EXPECT_NEAR(out[2], -1.0f, 1e-6f);
    ASSERT_TRUE(Matrix4x4_TransformPointProjective(m, farPoint, out));
    EXPECT_NEAR(out[2], 1.0f, 1e-6f);
}

TEST(ProjectionBuilders, OrthographicMapsVolumeToUnitCube) {
    float m[16];
    Matrix4x4_SetOrthographic(m, -4, 4, -2, 2, 1, 9);
    // Distances are positive but the view looks down -z, so the far distance 9 lies at z = -9.
    const float corner[3] = {4, -2, -9};
    float out[3];
    ASSERT_TRUE(Matrix4x4_TransformPointProjective(m, corner, out));
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
}

TEST(ProjectionAdjustment, ZeroToOneAndReversedDepth) {
    struct Case {
        uint8_t reversed, zeroToOne;
        float nearDepth, farDepth;
    } cases[] = {{0, 0, -1, 1}, {0, 1, 0, 1}, {1, 1, 1, 0}, {1, 0, 1, -1}};
    // With both flags set, near goes from -1 to 0 and is then flipped to 1, while far goes from 1
    // to 1 and then to 0. Reversal alone just swaps the ends of [-1, 1].
    for (const Case& c : cases) {
        float m[16];
        Matrix4x4_SetPerspective(m, 60.0f, 1.0f, 1.0f, 10.0f);
        Matrix4x4_AdjustProjection(m, c.reversed, c.zeroToOne);
        const float nearPoint[3] = {0, 0, -1};
        const float farPoint[3] = {0, 0, -10};
        float out[3];
        Matrix4x4_TransformPointProjective(m, nearPoint, out);
        EXPECT_NEAR(out[2], c.nearDepth, 1e-5f);
        Matrix4x4_TransformPointProjective(m, farPoint, out);
        EXPECT_NEAR(out[2], c.farDepth, 1e-5f);
    }
}

TEST(MatrixMultiply, ComposesInOrderAndAllowsAliasing) {
    float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};  // translate x by 5
    float s[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};  // scale by 2
    float ts[16];
    Matrix4x4_Multiply(t, s, ts);  // scale first, then translate
    EXPECT_EQ(ts[0], 2.0f);
    EXPECT_EQ(ts[12], 5.0f);
    // The output is also the right operand, so writing elements before all inputs are read would
    // spoil the product. The offset is scaled here, 2 · 5 = 10.
    Matrix4x4_Multiply(s, t, t);  // translate first, then scale, into t
    EXPECT_EQ(t[12], 10.0f);
}

// Asymmetric blocks, blocks at another near plane and tangent blocks come
// back as the frustum at the near distance asked for.
TEST(ViewProjection, BuiltFrustumIsExtractedBack) {
    struct FrustumCase {
        float block[17];
        float nearDistance, farDistance;
        float expected[6];
    };
    // Block elements not listed are zero. In the second case the edges move from distance 2 to 0.5
    // and shrink by a quarter, so -2 becomes -0.5. In the third the near distance is 0, so the
    // edges are tangents and 0.5 · 0.1 = 0.05.
    const FrustumCase cases[] = {
        {{-1, 1, -1, 1, 1, 10}, 1, 10, {-1, 1, -1, 1, 1, 10}},
        {{-2, 1, -0.5f, 3, 2, 50}, 0.5f, 100, {-0.5f, 0.25f, -0.125f, 0.75f, 0.5f, 100}},
        {{-0.5f, 0.5f, -0.25f, 0.25f, 0, 0}, 0.1f, 20, {-0.05f, 0.05f, -0.025f, 0.025f, 0.1f, 20}},
    };
    for (const FrustumCase& c : cases) {
        float m[16], frustum[6];
        EXPECT_EQ(ViewProjection_BuildMatrix(m, c.block, c.nearDistance, c.farDistance), m);
        // These two elements make w = -z, the mark of a perspective matrix.
        EXPECT_EQ(m[11], -1.0f);
        EXPECT_EQ(m[15], 0.0f);
        Matrix_ExtractFrustum(m, frustum);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(frustum[i], c.expected[i], 1e-4f * std::fabs(c.expected[i]) + 1e-5f) << i;
    }
}

// The view of a pose takes the pose's position to the origin and its
// forward (+z) axis to -z.
TEST(ViewProjection, PoseViewInvertsThePlacement) {
    const float half = std::sqrt(0.5f);
    // The quaternion holds the sine and cosine of half the angle, 45 degrees, and both equal sqrt
    // 0.5.
    const float pose[8] = {1, 2, 3, 1, 0, half, 0, half};  // 90 degrees about y
    float view[16];
    EXPECT_EQ(Pose_ToViewMatrix(view, pose), view);
    struct PointCase {
        float world[3];
        float expected[3];
    };
    const PointCase cases[] = {
        {{1, 2, 3}, {0, 0, 0}},
        {{2, 2, 3}, {0, 0, -1}},  // +x of the world is the pose's forward
        {{1, 3, 3}, {0, 1, 0}},
    };
    for (const PointCase& c : cases) {
        const float p[3] = {c.world[0], c.world[1], c.world[2]};
        float out[3];
        // A view matrix has no perspective part, so the point is multiplied out without a divide.
        for (int r = 0; r < 3; ++r) out[r] = view[r] * p[0] + view[4 + r] * p[1] + view[8 + r] * p[2] + view[12 + r];
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(out[r], c.expected[r], 1e-5f) << c.world[0] << " " << r;
    }
}

}  // namespace
}  // namespace orrery
