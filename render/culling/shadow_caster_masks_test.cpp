// Caster masks per cascade of a directional light shining along +z, and per
// cube face, then one caster list per mask bit.
#include "render/culling/shadow_caster_masks.h"

#include <gtest/gtest.h>

#include <vector>

#include "math/projection_services.h"
#include "render/culling/culling_test_support.h"

namespace orrery {
namespace {

using testing::Box;

// As a light matrix this makes the light axes x, y and z, so the light shines along +z.
Matrix4x4f Identity() {
    Matrix4x4f m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Holds a context whose shadow range is a cube, plus the arrays handed to the mask function.
struct Cascades {
    CullingContext context{};
    std::vector<ShadowCascadeDesc> cascades;
    LabeledArray<CenterExtentBox> boxes;
    LabeledArray<uint8_t> masks;
    Cascades() {
        const CullingParameters frustum = testing::BoxFrustum(10.0f);  // shadow range: |x|, |y|, |z| <= 10
        for (int i = 0; i < 6; ++i) context.shadowPlanes[i] = frustum.planes[i];
        context.rangeNear = -10.0f;
        // Must agree with the far plane of the box above, since the record builder shifts that
        // plane by the difference between a split and this value.
        context.shadowDistance = 10.0f;
    }
    ~Cascades() {
        LabeledArray_FreeAndReset(boxes);
        LabeledArray_FreeAndReset(masks);
    }
    std::vector<uint8_t> Run(std::vector<CenterExtentBox> casters, int32_t fitting, uint8_t planeTest) {
        // Emptying the array lets one test call Run several times.
        boxes.count = 0;
        for (const CenterExtentBox& b : casters) LabeledArray_PushBack(boxes, b);
        LabeledArray_Resize(masks, boxes.count, true);
        // A marker that none of the expected results equal, so a mask that was never written
        // stands out.
        for (uint8_t& m : masks) m = 0xEE;
        ShadowCascades_CasterMasks(&masks, boxes, cascades.data(), static_cast<int32_t>(cascades.size()),
                                   Identity(), &context, fitting, planeTest);
        return std::vector<uint8_t>(masks.begin(), masks.end());
    }
};

TEST(ShadowCasterMasks, SphereTestsFollowTheLightAndStopInsideACascade) {
    Cascades c;
    // Each caster's sphere radius is about 0.87, so the reach is 5.87 for cascade 0 and 10.87 for
    // cascade 1. The caster at x = 40 is outside both discs. Depth must not exceed 5.87 for
    // cascade 0 or 20.87 for cascade 1: z = 30 fails both, and z = 15 fails only the first.
    c.cascades = {{1, {0, 0, 0}, 5, -10, 0}, {1, {0, 0, 10}, 10, 0, 10}};
    const std::vector<uint8_t> masks = c.Run({Box(0, 0, 0, 0.5f),   // both: its shadow runs on into cascade 1
                                              Box(40, 0, 0, 0.5f),  // its disc misses both
                                              Box(0, 0, 30, 0.5f),  // beyond both along the light
                                              Box(0, 0, 15, 0.5f)},  // beyond cascade 0 only
                                             1, 0);
    EXPECT_EQ(masks, (std::vector<uint8_t>{3, 0, 0, 2}));
    // A first cascade big enough to hold the caster and its swept end takes it alone.
    c.cascades[0].sphereRadius = 50.0f;
    // The inner radius is now about 49.1, while the swept end lies near z = 10, so the loop stops
    // before cascade 1 can add its bit.
    EXPECT_EQ(c.Run({Box(0, 0, 0, 0.5f)}, 1, 0), (std::vector<uint8_t>{1}));
}

TEST(ShadowCasterMasks, PlaneTestsClearTheCascadesWhosePlanesExcludeTheCaster) {
    Cascades c;
    // Without fitting, each mask starts as 3 and planes only clear bits. The box at z = 8 begins
    // at 7.5, past the split at 5, and loses bit 0. The box at x = 30 is beyond the side plane at
    // 10 and loses both.
    c.cascades = {{1, {0, 0, 0}, 5, -10, 5}, {1, {0, 0, 10}, 10, 5, 10}};
    // Cascade 0 ends at z = 5; cascade 1 has only its side planes.
    EXPECT_EQ(c.Run({Box(0, 0, 8, 0.5f), Box(0, 0, 2, 0.5f), Box(30, 0, 2, 0.5f)}, 0, 1),
              (std::vector<uint8_t>{2, 3, 0}));
    // Four sides plus the far plane moved to the split.
    EXPECT_EQ(c.context.casterPlaneCounts[0], 5);
    EXPECT_EQ(c.context.casterPlaneCounts[1], 4);
    // One cascade without fitting: nothing is written.
    c.cascades.resize(1);
    // The marker from Run survives because the function returns before its loop.
    EXPECT_EQ(c.Run({Box(0, 0, 0, 1)}, 0, 1), (std::vector<uint8_t>{0xEE}));
}

TEST(ShadowCasterMasks, SplitsLeaveMasksAlreadySet) {
    CascadePlaneRecord records[2] = {};
    records[0].sphereRadius = 0.0f;  // no sphere tests: planes only
    records[0].planeCount = 1;
    records[0].planes[0] = Plane{-1, 0, 0, 0};  // x <= 0
    records[1].planeCount = 1;
    records[1].planes[0] = Plane{1, 0, 0, 0};  // x >= 0
    // The first two boxes lie wholly on one side of x = 0. The third straddles it and would get 3
    // if its mask did not start out nonzero.
    const CenterExtentBox boxes[3] = {Box(-5, 0, 0, 1), Box(5, 0, 0, 1), Box(0, 0, 0, 1)};
    uint8_t masks[3] = {0, 0, 0x40};
    // Exit planes are read only by the sphere test, which is off here, so zeroed planes will do.
    const Plane exit[6] = {};
    ShadowCascades_CasterMasksFromSplits(masks, boxes, 3, Identity(), 0, records, 2, exit, 1);
    EXPECT_EQ(masks[0], 1);
    EXPECT_EQ(masks[1], 2);
    EXPECT_EQ(masks[2], 0x40);
}

TEST(ShadowCasterMasks, CubeFacesTestOnlyTheirSidePlanes) {
    Matrix4x4f first[6], second[6];
    for (int f = 0; f < 6; ++f) {
        first[f] = Identity();
        // The translation sits in element 12, so face 1 covers x from 1 to 3 and face 5 ends at
        // 11.
        first[f].m[12] = -2.0f * f;  // face f covers x in [2f - 1, 2f + 1]
        Matrix_Orthographic(second[f].m, -1, 1, -1, 1, -1, 1);
    }
    CullingContext context{};
    LabeledArray<CenterExtentBox> boxes;
    // The first box spans x from 0.8 to 1.2 across the border at 1. The last starts at 19.8,
    // beyond every face.
    for (const CenterExtentBox& b : {Box(1, 0, 0, 0.2f), Box(0, 0, 100, 0.2f), Box(20, 0, 0, 0.2f)})
        LabeledArray_PushBack(boxes, b);
    LabeledArray<uint8_t> masks;
    LabeledArray_Resize(masks, 3, true);
    CubeShadowFaces_CasterMasks(&masks, boxes, first, second, &context);
    EXPECT_EQ(masks[0], 0x3) << "straddles faces 0 and 1";
    EXPECT_EQ(masks[1], 0x1) << "far beyond the face's depth range, still in face 0";
    EXPECT_EQ(masks[2], 0x0);
    // The stored sets keep near and far as well, even though the masks ignore them.
    EXPECT_EQ(context.casterPlaneCounts[5], 6);
    LabeledArray_FreeAndReset(boxes);
    LabeledArray_FreeAndReset(masks);
}

TEST(ShadowCasterMasks, SplitListsCollectTheIndicesOfEachBit) {
    LabeledArray<uint8_t> masks;
    // Bit 0 is set at positions 0 and 1, bit 1 at positions 1 and 2. Position 3 has no bits, so
    // index 13 must appear in neither list.
    for (uint8_t m : {1, 3, 2, 0}) LabeledArray_PushBack(masks, m);
    const int32_t indices[4] = {10, 11, 12, 13};
    LabeledArray<CasterList> lists;
    CasterMasks_SplitLists(&lists, masks, indices, 2);
    ASSERT_EQ(lists.count, 2u);
    EXPECT_EQ(std::vector<int32_t>(lists[0].indices, lists[0].indices + lists[0].count),
              (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(std::vector<int32_t>(lists[1].indices, lists[1].indices + lists[1].count),
              (std::vector<int32_t>{11, 12}));
    // The allocation is exact, so capacity equals count.
    EXPECT_EQ(lists[1].capacity, 2);
    CasterMasks_FreeLists(&lists);
    LabeledArray_FreeAndReset(masks);
}

}  // namespace
}  // namespace orrery
