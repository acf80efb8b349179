/*
 * Tests how the culling context is derived from a camera snapshot: plane offsets, range sphere,
 * centre factor and shadow matrix. Each test changes the fixture's snapshot or scene where needed,
 * fills the context and compares the derived fields with values worked out from the inputs.
 */
#include "render/culling/culling_context.h"

#include <gtest/gtest.h>

#include <cstring>

#include "math/projection_services.h"

namespace orrery {
namespace {

// Holds one snapshot, scene and context per test. The context points at the fixture's scene, so
// both live equally long.
class CullingContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&snapshot, 0, sizeof(snapshot));
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(snapshot.cameraToWorld, identity, 64);
        // The camera sits at (1, 2, 3) without rotation, and worldToCamera below carries the
        // opposite translation so that the two matrices stay inverse to each other.
        snapshot.cameraToWorld[12] = 1;
        snapshot.cameraToWorld[13] = 2;
        snapshot.cameraToWorld[14] = 3;
        std::memcpy(snapshot.worldToCamera, identity, 64);
        snapshot.worldToCamera[12] = -1;
        snapshot.worldToCamera[13] = -2;
        snapshot.worldToCamera[14] = -3;
        // Sixteen different values make a misplaced or partial copy show up in a comparison.
        for (int i = 0; i < 16; ++i) snapshot.inverseViewProjection[i] = static_cast<float>(i) + 0.5f;
        snapshot.cullPosition[0] = 1;
        snapshot.cullPosition[1] = 2;
        snapshot.cullPosition[2] = 3;
        snapshot.fieldOfView = 90;
        snapshot.aspect = 1.5f;
        snapshot.nearClip = 0.3f;
        snapshot.farClip = 100;
        snapshot.viewFar = 100;
        snapshot.layerPlaneBase = -7;
        snapshot.nearShift = 2;
        snapshot.shadowPlanes[4].d = 10;
        snapshot.dualMatrices[1][3] = 9;
        // A non-zero pattern ensures that fields expected to be zero pass only if the fill wrote
        // them.
        std::memset(&context, 0xAB, sizeof(context));
    }
    void Fill(float shadowDistance, int32_t sphere = 1) {
        CullingContext_Fill(snapshot, caller, &scene, shadowDistance, sphere, &context);
    }
    CameraCullingSnapshot snapshot;
    CullingScene scene{};
    const uint8_t caller[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    CullingContext context;
};

TEST_F(CullingContextTest, ShadowFarPlaneStopsAtTheFarClip) {
    // The shadow distance lies beyond the far clip of 100, so both far planes end at the same
    // offset.
    Fill(150);
    EXPECT_FLOAT_EQ(context.shadowPlanes[5].d, -7 + 100);
    EXPECT_FLOAT_EQ(context.frustumPlanes[5].d, -7 + 100);
    EXPECT_FLOAT_EQ(context.shadowPlanes[4].d, 10 - 2);
    // Now the shadow distance is the smaller one and moves only the shadow plane. The near shift
    // is applied to a fresh copy, so filling again does not add it twice.
    Fill(40);
    EXPECT_FLOAT_EQ(context.shadowPlanes[5].d, -7 + 40);
    EXPECT_FLOAT_EQ(context.frustumPlanes[5].d, -7 + 100);
    for (int32_t count : context.casterPlaneCounts) EXPECT_EQ(count, 0);
    EXPECT_EQ(context.callerData[15], 16);
    EXPECT_EQ(context.scene, &scene);
    EXPECT_FLOAT_EQ(context.origin[2], 3);
}

TEST_F(CullingContextTest, RangeSphereAlongTheCameraAxis) {
    Fill(40);
    const float t = ShadowRange_CenterFactor(0, 90);
    EXPECT_EQ(context.spherical, 1);
    EXPECT_FLOAT_EQ(context.rangeCenter[0], 1);
    // At 90 degrees t is 0.25, so the centre's z is 3 - 10 = -7 and the radius is 30.
    EXPECT_FLOAT_EQ(context.rangeCenter[2], 3 - t * 40);
    EXPECT_FLOAT_EQ(context.rangeRadius, (1 - t) * 40);
    EXPECT_FLOAT_EQ(context.innerRadiusSquared, context.rangeRadius * context.rangeRadius);
    Fill(40, 0);
    EXPECT_EQ(context.spherical, 0);
    EXPECT_EQ(context.rangeRadius, kRangePlaceholderRadius);
}

TEST_F(CullingContextTest, CenterFactor) {
    const float orthographic = ShadowRange_CenterFactor(1, 10);
    EXPECT_GT(orthographic, 0.0f);
    // The orthographic factor must not depend on the field of view.
    EXPECT_EQ(ShadowRange_CenterFactor(1, 170), orthographic);
    EXPECT_GT(ShadowRange_CenterFactor(0, 30), ShadowRange_CenterFactor(0, 90));
    EXPECT_EQ(ShadowRange_CenterFactor(0, 180), 0.0f);
    // Angles past 180 are clamped rather than giving a negative factor, which would put the centre
    // behind the camera.
    EXPECT_EQ(ShadowRange_CenterFactor(0, 400), 0.0f);
    snapshot.fieldOfView = 200;  // factor 0: centred on the camera with the whole distance as radius
    Fill(40);
    EXPECT_FLOAT_EQ(context.rangeCenter[2], 3);
    EXPECT_FLOAT_EQ(context.rangeRadius, 40);
}

TEST_F(CullingContextTest, ShadowViewProjectionIsRecomputedOnlyWhenAsked) {
    Fill(40);
    // Without the request the shadow inverse is a plain copy, so the bytes must match exactly.
    EXPECT_EQ(std::memcmp(context.inverseShadowViewProjection, context.inverseViewProjection, 64), 0);
    EXPECT_EQ(context.shadowViewFar, 100);
    EXPECT_EQ(context.dualMatricesValid, 0);

    snapshot.recomputeShadowRange = 1;
    scene.dualMatricesWanted = 1;
    Fill(40);
    EXPECT_EQ(context.shadowViewFar, 40);
    EXPECT_EQ(context.dualMatrices[1][3], 9);
    float projection[16], viewProjection[16], product[16];
    Matrix_Perspective(projection, 90, 1.5f, 0.3f, 40);
    Matrix4x4_Multiply(projection, snapshot.worldToCamera, viewProjection);
    Matrix4x4_Multiply(viewProjection, context.inverseShadowViewProjection, product);
    // A matrix times its inverse gives the identity; indices divisible by 5 are the diagonal, and
    // the tolerance allows for rounding in the inversion.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-4f) << i;
}

}  // namespace
}  // namespace orrery
