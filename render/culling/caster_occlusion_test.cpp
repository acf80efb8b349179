// Receivers for the occlusion service: the gathered indices address the
// concatenation of groups 1 and up, and each light's query hands the service
// the corners of exactly those receivers.
#include <gtest/gtest.h>

#include <vector>

#include "render/culling/caster_culling_test_support.h"
#include "render/render_module.h"
#include "render/culling/occlusion_service.h"

namespace orrery {
namespace {

using testing::Box;
using testing::CasterCullingScene;

// Three groups whose capacities equal their renderer counts, with some renderers visible in each.
// The entries point into `lists` and the visibility points at `entries`, so a copied or moved
// instance would still refer to the old one.
struct Receivers {
    CasterCullingScene s;
    std::vector<int32_t> lists[3] = {{0}, {0, 2}, {1}};
    VisibleIndexList entries[3];
    Receivers() {
        // Placed far from the other boxes: its corners, 8 and 10, would stand out if group 0 were
        // gathered.
        s.Group().Add(Box(9, 9, 9, 1));
        testing::RendererTestScene& one = s.Group();
        for (int i = 0; i < 3; ++i) one.Add(Box(static_cast<float>(i), 0, 0, 0.5f));
        testing::RendererTestScene& two = s.Group();
        for (int i = 0; i < 2; ++i) two.Add(Box(10.0f + i, 0, 0, 0.5f));
        s.Publish();
        const int32_t capacities[3] = {1, 3, 2};
        for (int k = 0; k < 3; ++k)
            entries[k] = {lists[k].data(), static_cast<int32_t>(lists[k].size()), capacities[k]};
        s.visibility.groupLists = entries;
        s.visibility.groupListCount = 3;
    }
};

TEST(CasterOcclusion, ReceiversAddressTheGroupsAfterTheFirst) {
    Receivers r;
    // Group 1 has base 0 and gives 0 and 2; group 2 has base 3, so its index 1 becomes 4. Corners
    // cover full capacity, visible or not: 2 * (3 + 2) = 10.
    ReceiverBounds_Gather(r.s.visibility, r.s.groups.data(), &r.s.results.receiverIndices,
                          &r.s.results.receiverCorners);
    const auto& indices = r.s.results.receiverIndices;
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.end()), (std::vector<int32_t>{0, 2, 4}));
    const auto& corners = r.s.results.receiverCorners;
    ASSERT_EQ(corners.count, 10u);
    EXPECT_FLOAT_EQ(corners[0].x, -0.5f);  // group 1, renderer 0
    EXPECT_FLOAT_EQ(corners[9].x, 11.5f);  // group 2, renderer 1
    // One group only: nothing to gather.
    r.s.visibility.groupListCount = 1;
    // The second call reuses the filled arrays, so it also shows that old contents are dropped.
    ReceiverBounds_Gather(r.s.visibility, r.s.groups.data(), &r.s.results.receiverIndices,
                          &r.s.results.receiverCorners);
    EXPECT_EQ(r.s.results.receiverIndices.count, 0u);
    EXPECT_EQ(r.s.results.receiverCorners.count, 0u);
}

// Two identical lights share one gathered receiver set, yet each must get its own query handle and
// its own call to the service.
TEST(CasterOcclusion, EachLightHandsTheServiceItsReceiversBeforeItsGroupsRun) {
    Render_Install();
    OcclusionStandIn* standIn = OcclusionStandIn_Get();
    Receivers r;
    r.s.results.occlusionCasterCulling = 1;
    r.s.visibility.occlusionReady = 1;
    r.s.Light({0, 0, 0}, 5);
    r.s.Light({0, 0, 0}, 5);
    r.s.PublishLights();
    // Read before scheduling, so the later comparison counts just the calls made by this test's
    // two lights.
    const uint32_t calls = standIn->setReceiversCalls.load();
    ShadowCasterCulling_ScheduleAll(2, &r.s.results);
    for (size_t set = 0; set < 2; ++set) {
        EXPECT_NE(r.s.results.casterSets[set].occlusionQuery, 0u);
        EXPECT_EQ(r.s.Casters(set, 1), (std::vector<int32_t>{0, 1, 2}));
    }
    EXPECT_NE(r.s.results.casterSets[0].occlusionQuery, r.s.results.casterSets[1].occlusionQuery);
    EXPECT_EQ(standIn->setReceiversCalls.load(), calls + 2);
    // The three boxes are receivers 0, 2 and 4; a total over both lights would be 6.
    EXPECT_EQ(standIn->receiverBoxes.load(), 3u);
    Render_Uninstall();
}

}  // namespace
}  // namespace orrery
