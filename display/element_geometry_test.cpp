/*
 * Pins three geometry helpers to small inputs whose answers can be worked by hand: grid snapping,
 * the point-in-quad test and the expansion of parallel vertex streams. The first two run tables of
 * cases. The expansion test reuses one record array across accepted and refused calls, so its
 * steps depend on their order.
 */
#include "display/element_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orrery {
namespace {

TEST(ElementGeometry, SnapsToTheScaledPixelGrid) {
    struct Case {
        float p, origin, scale, snapped;
    };
    // For p 10.3 at scale 2, 20.6 + 0.5 floors to 21, and 21 / 2 is 10.5. For -0.6 at scale 1 the
    // sum is -0.1, which floors to -1 and not toward zero.
    for (const Case& c : {Case{10.3f, 0.0f, 2.0f, 10.5f}, Case{10.2f, 0.0f, 2.0f, 10.0f}, Case{10.3f, 0.25f, 1.0f, 10.25f},
                          Case{-0.6f, 0.0f, 1.0f, -1.0f}, Case{3.7f, 0.0f, 0.0f, 3.7f}})
        EXPECT_FLOAT_EQ(ElementGeometry_SnapCoordinate(c.p, c.origin, c.scale), c.snapped) << c.p << " " << c.scale;
}

TEST(ElementGeometry, PlanarTestOfAQuad) {
    const float corners[4][2] = {{0, 0}, {0, 2}, {3, 2}, {3, 0}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y;
        int32_t result;
    };
    // The corner (0, 0) and the edge point (3, 1) pin the boundary as inside.
    for (const Case& c : {Case{1, 1, 0}, Case{0, 0, 0}, Case{3, 1, 0}, Case{4, 1, 1}, Case{1, -0.1f, 1}, Case{nan, 1, 1}}) {
        const float point[2] = {c.x, c.y};
        EXPECT_EQ(ElementGeometry_PlanarTest(point, corners), c.result) << c.x << "," << c.y;
    }
}

TEST(ElementGeometry, ExpandTakesEachStreamAtTheIndexAndRefusesOutsideIndices) {
    const std::vector<ElementFloat3> positions = {{{0, 0, 0}}, {{1, 2, 3}}};
    const std::vector<ElementColor32> colors = {{{1, 1, 1, 1}}, {{9, 8, 7, 6}}};
    const std::vector<ElementFloat4> coords = {{{0, 0, 0, 0}}, {{5, 5, 5, 5}}};
    const std::vector<ElementFloat3> normals = {{{0, 0, 1}}, {{0, 1, 0}}};
    const std::vector<ElementFloat4> tangents = {{{1, 0, 0, 1}}, {{0, 0, 1, -1}}};
    ElementStreams streams{positions, colors, {coords, coords, coords, coords}, normals, tangents};
    LabeledArray<ElementVertex> records;
    LabeledArray_Init(records, 1);
    const std::vector<int32_t> indices = {1, 0, 1};
    ASSERT_TRUE(ElementGeometry_Expand(streams, indices, &records));
    ASSERT_EQ(records.count, 3u);
    EXPECT_EQ(records.data[0].position[2], 3.0f);
    EXPECT_EQ(records.data[0].color[0], 9);
    EXPECT_EQ(records.data[2].tangent[3], -1.0f);
    EXPECT_EQ(records.data[1].normal[2], 1.0f);
    // Cutting one stream to a single entry makes index 1 invalid although the other streams still
    // hold it. The count staying at 3 shows that a refusal keeps the earlier records.
    const std::vector<ElementFloat4> shortCoords = {{{0, 0, 0, 0}}};
    streams.coords[3] = shortCoords;
    const std::vector<int32_t> outside = {0, 1};
    EXPECT_FALSE(ElementGeometry_Expand(streams, outside, &records));
    EXPECT_EQ(records.count, 3u);
    const std::vector<int32_t> negative = {-1};
    EXPECT_FALSE(ElementGeometry_Expand(streams, negative, &records));
    // An empty index list is accepted and empties the array, unlike a refusal.
    EXPECT_TRUE(ElementGeometry_Expand(streams, {}, &records));
    EXPECT_EQ(records.count, 0u);
    LabeledArray_FreeAndReset(records);
}

}  // namespace
}  // namespace orrery
