#include "math/projection_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orrery {
namespace {

TEST(TransformPointProjective, DividesByWAndFailsOnVanishingW) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4, 5, 0};  // w = 2z
    const float p[3] = {1, 2, 4};
    float out[3];
    EXPECT_TRUE(Matrix4x4_TransformPointProjective(m, p, out));
    EXPECT_FLOAT_EQ(out[0], 4.0f / 8.0f);
    EXPECT_FLOAT_EQ(out[1], 6.0f / 8.0f);
    EXPECT_FLOAT_EQ(out[2], 9.0f / 8.0f);
    const float onPlane[3] = {1, 2, 0};
    float zero[3] = {7, 7, 7};
    EXPECT_FALSE(Matrix4x4_TransformPointProjective(m, onPlane, zero));
    EXPECT_EQ(zero[0], 0.0f);
    EXPECT_EQ(zero[1], 0.0f);
    EXPECT_EQ(zero[2], 0.0f);
}

TEST(ProjectionBuilders, PerspectiveMapsNearAndFarToClipDepthRange) {
    float m[16];
    Matrix4x4_SetPerspective(m, 90.0f, 2.0f, 1.0f, 10.0f);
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
    Matrix4x4_Multiply(s, t, t);  // translate first, then scale, into t
    EXPECT_EQ(t[12], 10.0f);
}

}  // namespace
}  // namespace orrery
