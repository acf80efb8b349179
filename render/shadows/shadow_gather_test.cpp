/*
 * Checks the shadow geometry functions against glm matrices and hand-worked values. Cascade tests
 * build a camera and light in CascadeFixture, run the fit, and push world points through the
 * resulting view and projection with ToClip. Single-view and atlas tests compose the matrices in
 * the order projection, then texture bias, and compare where points land. Both glm and the tested
 * code store matrices column by column, so arrays pass between them without transposing.
 */
#include "render/shadows/shadow_gather.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace orrery {
namespace {

constexpr int At(int row, int column) { return 4 * column + row; }

// Counts 0 and 3 fall back to a single tile. The 1025 x 513 case shows that an odd width is
// rounded down to 512 per column, while the undivided height stays 513.
TEST(ShadowCascadeGridTest, OnlyTwoAndFourCascadesSplitTheAtlas) {
    const struct {
        int32_t cascades, width, height;
        ShadowCascadeGrid grid;
    } cases[] = {
        {2, 2048, 1024, {2, 1, 1024, 1024}}, {4, 2048, 2048, {2, 2, 1024, 1024}},
        {1, 2048, 2048, {1, 1, 2048, 2048}}, {3, 2048, 2048, {1, 1, 2048, 2048}},
        {0, 512, 512, {1, 1, 512, 512}},     {2, 1025, 513, {2, 1, 512, 513}},
    };
    for (const auto& c : cases) {
        const ShadowCascadeGrid g = ShadowCascadeGrid_Make(c.cascades, c.width, c.height);
        EXPECT_EQ(g.columns, c.grid.columns) << c.cascades;
        EXPECT_EQ(g.rows, c.grid.rows) << c.cascades;
        EXPECT_EQ(g.tileWidth, c.grid.tileWidth) << c.cascades;
        EXPECT_EQ(g.tileHeight, c.grid.tileHeight) << c.cascades;
    }
}

// The three cases let a different term win each time: 1% of 10 is 0.1, 1% of 1000 is 10 and is
// capped at 0.2, and a near plane of 0.5 overrides that cap.
TEST(ShadowNearDistanceTest, FractionOfTheRangeCappedAndNotBelowTheNearPlane) {
    EXPECT_FLOAT_EQ(ShadowMap_NearDistance(10.0f, 0.0f), 10.0f * kShadowNearFraction);
    EXPECT_FLOAT_EQ(ShadowMap_NearDistance(1000.0f, 0.0f), kShadowNearMaximum);
    EXPECT_FLOAT_EQ(ShadowMap_NearDistance(1000.0f, 0.5f), 0.5f);
}

TEST(ShadowCascadeTest, UnfittedCascadeCarriesTheUnitSquareOrthographicProjection) {
    ShadowCascade cascade;
    ShadowCascade_Reset(&cascade);
    EXPECT_EQ(cascade.fitMarker, kShadowCascadeUnfitted);
    // The flag and the x translation are dirtied first, so the checks below prove that SetUnfitted
    // rewrites them and does not rely on an earlier reset.
    cascade.enabled = 1;
    cascade.view[12] = 5.0f;
    ShadowCascade_SetUnfitted(&cascade);
    EXPECT_EQ(cascade.enabled, 0);
    const glm::mat4 identity(1.0f);
    const glm::mat4 ortho = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(cascade.view[i], glm::value_ptr(identity)[i]) << i;
        EXPECT_FLOAT_EQ(cascade.rotation[i], glm::value_ptr(identity)[i]) << i;
        EXPECT_NEAR(cascade.projection[i], glm::value_ptr(ortho)[i], 1e-6f) << i;
    }
    // The depth terms follow from the planes 0.1 and 10: -2 / 9.9 = -0.20202 and -10.1 / 9.9 =
    // -1.0202.
    EXPECT_NEAR(cascade.projection[At(2, 2)], -0.20202021f, 1e-6f);
    EXPECT_NEAR(cascade.projection[At(2, 3)], -1.0202020f, 1e-6f);
}

// Builds a complete fit input from a light direction, which need not have unit length. It must not
// be parallel to the z axis, because the right vector comes from a cross product with that axis
// and would have no length to normalize.
struct CascadeFixture {
    ShadowCascadeFitInput input{};
    MinMaxBox receivers{{-20, -1, -60}, {20, 1, -1}};
    CascadeFixture(const glm::vec3& lightDirection) {
        // Camera at the origin looking down -z, 60 degrees, near 1, far 100.
        const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 1.0f, 100.0f);
        // The camera sits at the origin with no rotation, so its view matrix is the identity and
        // the inverse projection alone is the inverse view-projection.
        const glm::mat4 inverse = glm::inverse(projection);
        std::memcpy(input.cameraInverseViewProjection.m, glm::value_ptr(inverse), 64);
        input.cameraNear = 1.0f;
        input.cameraFar = 100.0f;
        input.firstSplit = 1.0f;
        input.lastSplit = 50.0f;
        input.nearFactor = 0.0f;
        // With splits at 1 and 50, factors 0 and 0.5 make the slice run from 1 to 1 + 49 * 0.5 =
        // 25.5.
        input.farFactor = 0.5f;
        const glm::vec3 d = glm::normalize(lightDirection);
        const glm::vec3 right = glm::normalize(glm::cross(d, glm::vec3(0, 0, 1)));
        // Right and d are perpendicular unit vectors, so up needs no normalizing. Right cross up
        // equals -d, which matches the light space of the fit, where z points back to the light.
        const glm::vec3 up = glm::cross(right, d);
        input.lightDirection = {d.x, d.y, d.z};
        input.lightRight = {right.x, right.y, right.z};
        input.lightUp = {up.x, up.y, up.z};
    }
};

glm::vec3 ToClip(const ShadowCascade& c, const glm::vec3& world) {
    // The view applies first, then the projection. The orthographic matrices used here leave w at
    // 1, so the divide does not change the point.
    const glm::vec4 p = glm::make_mat4(c.projection) * glm::make_mat4(c.view) * glm::vec4(world, 1.0f);
    return glm::vec3(p) / p.w;
}

TEST(ShadowCascadeFitTest, SliceSphereInsideTheTileReceiversInDepthCentreOnTexels) {
    // Two oblique directions are used so that the light axes do not all line up with the world
    // axes or the camera.
    for (const glm::vec3 direction : {glm::vec3(0.3f, -1.0f, 0.2f), glm::vec3(-0.7f, -0.4f, 0.5f)}) {
        CascadeFixture f(direction);
        ShadowCascade cascade;
        ShadowCascade_Reset(&cascade);
        float sphere[4];
        // The tile is deliberately not square: swapping width and height in the margin or texel
        // computation would show up in the checks below.
        ASSERT_TRUE(ShadowCascade_Fit(f.input, 1024, 512, f.receivers, &cascade, sphere));
        EXPECT_EQ(cascade.enabled, 1);
        EXPECT_FLOAT_EQ(cascade.nearDistance, 1.0f);
        EXPECT_FLOAT_EQ(cascade.farDistance, 25.5f);
        // Points on the culling sphere along the light's axes land inside the tile.
        const glm::vec3 centre(sphere[0], sphere[1], sphere[2]);
        // The fourth component is the squared radius, so the root is needed before it can be used
        // as a distance.
        const float r = std::sqrt(sphere[3]);
        const glm::vec3 axes[2] = {{f.input.lightRight.x, f.input.lightRight.y, f.input.lightRight.z},
                                   {f.input.lightUp.x, f.input.lightUp.y, f.input.lightUp.z}};
        for (const glm::vec3& axis : axes) {
            for (const float sign : {-1.0f, 1.0f}) {
                // The sphere centre is not snapped, while the view is. These points stay inside
                // the tile because the fit leaves one texel of margin on each side for that shift.
                const glm::vec3 clip = ToClip(cascade, centre + sign * r * axis);
                EXPECT_LE(std::abs(clip.x), 1.0f + 1e-4f);
                EXPECT_LE(std::abs(clip.y), 1.0f + 1e-4f);
            }
        }
        // Receivers within the sphere's slab fall between the depth planes.
        const glm::vec3 inside = ToClip(cascade, centre);
        EXPECT_GE(inside.z, -1.0f - 1e-4f);
        EXPECT_LE(inside.z, 1.0f + 1e-4f);
        // The corners repeat the fixture's receiver box. Just the near side is checked, since
        // corners beside the tile or beyond the sphere's slab may lie past the far plane.
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner((i & 1) ? 20.0f : -20.0f, (i & 2) ? 1.0f : -1.0f,
                                   (i & 4) ? -1.0f : -60.0f);
            EXPECT_GE(ToClip(cascade, corner).z, -1.0f - 1e-4f) << "receiver behind the eye";
        }
        // The view's translation sits on whole texels of the tile.
        const float texelX = cascade.fittedWidth / 1024.0f;
        const float texelY = cascade.fittedHeight / 512.0f;
        // Elements 12 and 13 hold the negated snapped centre, so dividing by the texel size must
        // give whole numbers up to rounding error.
        const float tx = -cascade.view[12] / texelX, ty = -cascade.view[13] / texelY;
        EXPECT_NEAR(tx, std::round(tx), 1e-2f);
        EXPECT_NEAR(ty, std::round(ty), 1e-2f);
    }
}

TEST(ShadowCascadeFitTest, ReceiversBesideTheTileAddNoDepth) {
    // A shallow light over a floor: the floor under the tile stays near the
    // eye, while an arm of it far beside the tile reaches deep in light space.
    CascadeFixture f(glm::vec3(0.2f, -1.0f, 0.0f));
    // The light travels towards +x as it falls, so larger x means deeper in light space. A point
    // at x = 60 and height 0 lies at a light-space z of about -12, while x = 2000 reaches about
    // -392.
    const MinMaxBox floor{{-20, -1, -60}, {60, 1, -1}};
    const MinMaxBox floorWithArm{{-20, -1, -60}, {2000, 1, -1}};
    ShadowCascade near, far;
    ShadowCascade_Reset(&near);
    ShadowCascade_Reset(&far);
    float sphere[4];
    ASSERT_TRUE(ShadowCascade_Fit(f.input, 1024, 1024, floor, &near, sphere));
    ASSERT_TRUE(ShadowCascade_Fit(f.input, 1024, 1024, floorWithArm, &far, sphere));
    // Both boxes share their corner nearest to the light, so the eye must agree. Equal projections
    // then show that clipping removed the arm before the far plane was chosen.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(far.view[i], near.view[i], 1e-3f) << i;
        EXPECT_NEAR(far.projection[i], near.projection[i], 1e-5f) << i;
    }
    // The depth range is the floor's under the tile, not the sphere's slab.
    EXPECT_LT(2.0f / std::abs(near.projection[At(2, 2)]), 2.0f * std::sqrt(sphere[3]));
}

TEST(ShadowCascadeFitTest, InvalidReceiversAndEmptySlicesAreNotEnabled) {
    CascadeFixture f(glm::vec3(0, -1, 0.1f));
    ShadowCascade cascade;
    ShadowCascade_Reset(&cascade);
    float sphere[4] = {};
    const MinMaxBox invalid{{kInvalidBoxMin[0], kInvalidBoxMin[1], kInvalidBoxMin[2]},
                            {kInvalidBoxMax[0], kInvalidBoxMax[1], kInvalidBoxMax[2]}};
    EXPECT_FALSE(ShadowCascade_Fit(f.input, 1024, 1024, invalid, &cascade, sphere));
    // The depth term of the unfitted projection proves that the invalid box replaced the identity
    // set by the reset.
    EXPECT_NEAR(cascade.projection[At(2, 2)], -0.20202021f, 1e-6f);

    // Equal factors put both ends of the slice at 25.5. The receivers are valid here, so the
    // rejection comes from the missing depth alone.
    f.input.nearFactor = f.input.farFactor = 0.5f;
    ShadowCascade_Reset(&cascade);
    EXPECT_FALSE(ShadowCascade_Fit(f.input, 1024, 1024, f.receivers, &cascade, sphere));
    EXPECT_EQ(cascade.enabled, 0);
}

// The second and third cases take the near distance from the near plane: 0.3 beats the cap of 0.2,
// and 0.05 beats 3 * 0.01 = 0.03.
TEST(ShadowSingleViewTest, DepthTermsMatchAStandardPerspective) {
    const struct { float range, nearPlane; } cases[] = {{10.0f, 0.0f}, {50.0f, 0.3f}, {3.0f, 0.05f}};
    for (const auto& c : cases) {
        float m[16];
        ShadowSingleView_Projection(1.5f, c.range, c.nearPlane, m);
        const float n = ShadowMap_NearDistance(c.range, c.nearPlane);
        // The reference field of view has no bearing on the terms compared with it. The cone term
        // is checked separately, against the 1.5 passed in.
        const glm::mat4 reference = glm::perspective(glm::radians(60.0f), 1.0f, n, c.range);
        const float* r = glm::value_ptr(reference);
        EXPECT_NEAR(m[At(2, 2)], r[At(2, 2)], 1e-5f) << c.range;
        EXPECT_NEAR(m[At(2, 3)], r[At(2, 3)], 1e-5f * c.range) << c.range;
        EXPECT_EQ(m[At(3, 2)], r[At(3, 2)]) << c.range;
        EXPECT_EQ(m[At(0, 0)], 1.5f);
        EXPECT_EQ(m[At(1, 1)], 1.5f);
        EXPECT_EQ(m[At(3, 3)], 0.0f);
    }
}

TEST(ShadowSingleViewTest, LinearDepthRowMapsViewDepthFromNearToFarOntoZeroToOne) {
    const float n = 0.5f, f = 20.0f;
    float projection[16], bias[16];
    // A range of 20 gives a near distance of 0.2, which the near plane of 0.5 raises, so the
    // projection and the linear row start at the same depth.
    ShadowSingleView_Projection(1.0f, f, n, projection);
    ShadowSingleView_LinearDepthRow(n, f, projection);
    // A 1 x 1 grid reduces the atlas transform to the plain texture bias.
    ShadowAtlas_TextureTransform(ShadowCascadeGrid_Make(1, 256, 256), 0, 0, bias);
    const glm::mat4 t = glm::make_mat4(bias) * glm::make_mat4(projection);
    for (const float depth : {n, 0.5f * (n + f), f, 7.0f}) {
        const glm::vec4 p = t * glm::vec4(0.3f, -0.2f, -depth, 1.0f);  // the view looks down -z
        // z is compared without dividing by w, because the linear row gives the final depth
        // directly: depth 7 yields 6.5 / 19.5 = 0.333. The nonzero x and y also confirm that they
        // do not leak into depth.
        EXPECT_NEAR(p.z, (depth - n) / (f - n), 1e-5f) << depth;
    }
    // No depth range: the perspective row stays.
    float unchanged[16];
    // Range and near distance are both 1, so the depth is zero and the call below must return
    // without writing. Comparing bytes checks that no element changed at all.
    ShadowSingleView_Projection(1.0f, 1.0f, 1.0f, unchanged);
    float copy[16];
    std::memcpy(copy, unchanged, sizeof copy);
    ShadowSingleView_LinearDepthRow(1.0f, 1.0f, copy);
    EXPECT_EQ(std::memcmp(copy, unchanged, sizeof copy), 0);
}

// The two opposite clip corners fix scale and offset on each axis. With four cascades, row 1 and
// column 0 cover x from 0 to 0.5 and y from 0.5 to 1, while depth keeps the full 0 to 1.
TEST(ShadowAtlasTest, ClipCornersLandOnTheTileOfTheirCascade) {
    const struct {
        int32_t cascades, row, column;
        glm::vec3 low, high;  // where clip (-1, -1, -1) and (1, 1, 1) land
    } cases[] = {
        {1, 0, 0, {0, 0, 0}, {1, 1, 1}},       {2, 0, 0, {0, 0, 0}, {0.5f, 1, 1}},
        {2, 0, 1, {0.5f, 0, 0}, {1, 1, 1}},    {4, 1, 0, {0, 0.5f, 0}, {0.5f, 1, 1}},
        {4, 1, 1, {0.5f, 0.5f, 0}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        float m[16];
        ShadowAtlas_TextureTransform(ShadowCascadeGrid_Make(c.cascades, 1024, 1024), c.row, c.column, m);
        const glm::mat4 t = glm::make_mat4(m);
        const glm::vec4 low = t * glm::vec4(-1, -1, -1, 1);
        const glm::vec4 high = t * glm::vec4(1, 1, 1, 1);
        for (int a = 0; a < 3; ++a) {
            EXPECT_FLOAT_EQ(low[a], c.low[a])
                << c.cascades << " " << c.row << "," << c.column << " axis " << a;
            EXPECT_FLOAT_EQ(high[a], c.high[a])
                << c.cascades << " " << c.row << "," << c.column << " axis " << a;
        }
        EXPECT_FLOAT_EQ(low.w, 1.0f);
    }
}

TEST(ShadowTextureMatricesTest, ClearedMatricesKeepOnlyTheHomogeneousTerms) {
    for (const bool linear : {false, true}) {
        float m[4][16];
        // Filling with 7 first makes any element that the clear leaves unwritten stand out,
        // because the expected values are just 0 and 1.
        for (auto& matrix : m)
            for (float& v : matrix) v = 7.0f;
        ShadowTextureMatrices_Clear(m, linear);
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 16; ++i) {
                const float expected = i == At(3, 3) ? 1.0f : (linear && i == At(2, 3) ? 1.0f : 0.0f);
                EXPECT_EQ(m[k][i], expected) << k << "/" << i << " linear " << linear;
            }
        }
    }
}

}  // namespace
}  // namespace orrery
