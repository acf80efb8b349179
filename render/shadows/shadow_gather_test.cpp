#include "render/shadows/shadow_gather.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace orrery {
namespace {

constexpr int At(int row, int column) { return 4 * column + row; }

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

TEST(ShadowNearDistanceTest, FractionOfTheRangeCappedAndNotBelowTheNearPlane) {
    EXPECT_FLOAT_EQ(ShadowMap_NearDistance(10.0f, 0.0f), 10.0f * kShadowNearFraction);
    EXPECT_FLOAT_EQ(ShadowMap_NearDistance(1000.0f, 0.0f), kShadowNearMaximum);
    EXPECT_FLOAT_EQ(ShadowMap_NearDistance(1000.0f, 0.5f), 0.5f);
}

TEST(ShadowCascadeTest, UnfittedCascadeCarriesTheUnitSquareOrthographicProjection) {
    ShadowCascade cascade;
    ShadowCascade_Reset(&cascade);
    EXPECT_EQ(cascade.fitMarker, kShadowCascadeUnfitted);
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
    EXPECT_NEAR(cascade.projection[At(2, 2)], -0.20202021f, 1e-6f);
    EXPECT_NEAR(cascade.projection[At(2, 3)], -1.0202020f, 1e-6f);
}

TEST(ShadowSingleViewTest, DepthTermsMatchAStandardPerspective) {
    const struct { float range, nearPlane; } cases[] = {{10.0f, 0.0f}, {50.0f, 0.3f}, {3.0f, 0.05f}};
    for (const auto& c : cases) {
        float m[16];
        ShadowSingleView_Projection(1.5f, c.range, c.nearPlane, m);
        const float n = ShadowMap_NearDistance(c.range, c.nearPlane);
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
