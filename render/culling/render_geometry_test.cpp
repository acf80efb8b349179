/*
 * Checks the box, rectangle and volume-blending functions against values worked out by hand. The
 * small functions get tables of inputs that cover their branches and edge cases such as flat,
 * touching and disjoint shapes. The last test runs the whole selection, from candidate indices to
 * ordered weights, so it also depends on the overlap and blend functions tested before it.
 */
#include "render/culling/render_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/geometry_constants.h"

namespace orrery {
namespace {

AABB Box(float cx, float cy, float cz, float ex, float ey, float ez) { return {{cx, cy, cz}, {ex, ey, ez}}; }

// One non-finite value is enough, whether in the extent or in the centre. The extent check
// includes an axis with min equal to max, which gives 0.
TEST(RenderGeometryTest, FiniteBoxesHaveNoInfinityOrNaN) {
    EXPECT_TRUE(AABB_IsFinite(Box(1, 2, 3, 4, 5, 6)));
    AABB box = Box(1, 2, 3, 4, 5, 6);
    box.extent.y = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(AABB_IsFinite(box));
    box = Box(1, 2, 3, 4, 5, 6);
    box.center.z = std::nanf("");
    EXPECT_FALSE(AABB_IsFinite(box));
    float extent[3];
    Aabb_ExtentFromMinMax(MinMaxBox{{-1, 0, 2}, {3, 4, 2}}, extent);
    EXPECT_EQ(extent[0], 2.0f);
    EXPECT_EQ(extent[1], 2.0f);
    EXPECT_EQ(extent[2], 0.0f);
}

TEST(RenderGeometryTest, RectIntersectNeverGoesNegative) {
    struct Case {
        RectF a, b, expected;
    };
    // In the last row a lies to the right of b, so its x is pulled back to b's far edge, 5 + 1 =
    // 6. The y ranges do overlap, so the height stays 1 although the area is 0.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{5, 5, 10, 10}, {0, 0, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{0, 0, 2, 2}, {5, 5, 1, 1}, {5, 5, 0, 0}},  // disjoint: the far rect's corner, no area
        {{20, 0, 2, 2}, {5, 0, 1, 1}, {6, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        RectF a = c.a;
        Rect_Intersect(&a, c.b);
        EXPECT_FLOAT_EQ(a.x, c.expected.x);
        EXPECT_FLOAT_EQ(a.y, c.expected.y);
        EXPECT_FLOAT_EQ(a.width, c.expected.width);
        EXPECT_FLOAT_EQ(a.height, c.expected.height);
    }
}

// The first pair shares a unit cube, from 0 to 1 on each axis. In the second the region is flat in
// z, so only x and y count: 2 * 2 = 4.
TEST(RenderGeometryTest, OverlapWeightCountsFlatAxesAsOne) {
    EXPECT_FLOAT_EQ(Volume_OverlapWeight(Box(0, 0, 0, 1, 1, 1), Box(1, 1, 1, 1, 1, 1)), 1.0f);
    EXPECT_FLOAT_EQ(Volume_OverlapWeight(Box(0, 0, 0, 2, 2, 0), Box(0, 0, 0, 1, 1, 1)), 4.0f);
    EXPECT_EQ(Volume_OverlapWeight(Box(0, 0, 0, 1, 1, 1), Box(5, 0, 0, 1, 1, 1)), kNoOverlapWeight);
    // Touching faces intersect in a flat box: still a positive weight.
    EXPECT_GE(Volume_OverlapWeight(Box(0, 0, 0, 1, 1, 1), Box(2, 0, 0, 1, 1, 1)), epsilonSmall);
}

TEST(RenderGeometryTest, BlendWeightBranches) {
    const AABB region = Box(0, 0, 0, 1, 1, 1);  // V = 8
    const AABB big = Box(0, 0, 0, 4, 4, 4);
    const AABB small = Box(0, 0, 0, 0.5f, 0.5f, 0.5f);
    // Spans x from 2 to 4 and so lies apart from the small box, which ends at 0.5; neither
    // contains the other.
    const AABB other = Box(3, 0, 0, 1, 1, 1);
    struct Case {
        const char* name;
        float w;
        int32_t a;
        AABB box1;
        float sum;
        int32_t b;
        AABB box2;
        int32_t mode;
        float expected;
    };
    // With V = 8, a weight of 2 covers 2 / 8 = 0.25 and a sum of 4 leaves 1 - 4 / 8 = 0.5. The
    // last row would give 80 / 8 = 10 and is cut to 1.
    const Case cases[] = {
        {"first, mode 2", 4, 0, big, 0, 0, big, 2, 0.5f},
        {"first, other mode", 4, 0, big, 0, 0, big, 1, 1.0f},
        {"more important", 2, 2, big, 4, 1, small, 0, 0.25f},
        {"less important", 2, 0, big, 4, 1, small, 0, 0.5f},
        {"equal, contains the other", 2, 1, big, 4, 1, small, 0, 0.25f},
        {"equal, inside the other", 2, 1, small, 4, 1, big, 0, 0.5f},
        {"equal, neither", 2, 1, small, 4, 1, other, 0, 1.0f / 3.0f},
        {"clamped", 80, 2, big, 4, 1, small, 0, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Volume_BlendWeight(c.w, c.a, c.box1, c.sum, c.b, c.box2, region, c.mode), c.expected)
            << c.name;
}

TEST(RenderGeometryTest, SelectOverlappingSortsByImportanceThenWeight) {
    BlendVolume volumes[4] = {};
    // Against the region from -1 to 1, volume 0 overlaps by 2 * 2 * 2 = 8, volume 1 by 1.5 * 2 * 2
    // = 6 and volume 3 by 1. Volume 2 lies outside, so its top importance of 5 does not bring it
    // in.
    const AABB boxes[4] = {Box(0, 0, 0, 1, 1, 1), Box(0.5f, 0, 0, 1, 1, 1), Box(9, 9, 9, 1, 1, 1),
                           Box(0, 0, 0, 0.5f, 0.5f, 0.5f)};
    const int32_t importance[4] = {0, 0, 5, 1};
    for (int i = 0; i < 4; ++i) {
        // Elements 0, 5, 10 and 15 form the diagonal, so each matrix is the identity and local
        // bounds equal world bounds.
        for (int k = 0; k < 16; ++k) volumes[i].localToWorld.m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
        volumes[i].bounds = boxes[i];
        volumes[i].importance = importance[i];
    }
    const int32_t candidates[] = {0, 1, 2, 3, 17, -1};  // out-of-range indices are skipped
    LabeledArray<VolumeWeight> out;
    Volume_SelectOverlapping(volumes, 4, candidates, 6, VolumeBlendQuery{Box(0, 0, 0, 1, 1, 1), 1}, out);
    ASSERT_EQ(out.count, 3u);
    // Importance outranks weight: volume 3 comes first with an overlap of 1 against 8 and 6.
    EXPECT_EQ(out[0].index, 3);  // most important overlapping
    EXPECT_EQ(out[1].index, 0);  // full overlap before the partial one
    EXPECT_EQ(out[2].index, 1);
    // The first volume has no running sum before it, and in mode 1 that means full weight despite
    // its small overlap.
    EXPECT_FLOAT_EQ(out[0].weight, 1.0f);
    LabeledArray_FreeAndReset(out);
}

}  // namespace
}  // namespace orrery
