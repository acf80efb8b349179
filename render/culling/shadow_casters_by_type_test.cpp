// Casters sorted by renderer type: only types with callbacks collect, group 4
// is never handed over, and a type index of twenty or more is no index.
#include "render/culling/shadow_casters_by_type.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/containers/callback_list.h"
#include "render/culling/caster_culling_test_support.h"

namespace orrery {
namespace {

using testing::Box;

// Records what the callback saw; type -1 and zero calls mean that it never ran.
struct Received {
    int32_t type = -1;
    std::vector<const void*> renderers;
    ShadowCasterRenderContext context{};
    int calls = 0;
};
Received g_received;

// Copies the renderers and the context out of the batch, because both are gone once the grouping
// function returns.
void OnShadows(void* argument) {
    const auto* batch = static_cast<const ShadowCasterTypeBatch*>(argument);
    ++g_received.calls;
    g_received.type = batch->rendererType;
    g_received.renderers.assign(batch->renderers->begin(), batch->renderers->end());
    g_received.context = *batch->context;
}

class ShadowCastersByType : public ::testing::Test {
protected:
    void SetUp() override {
        // The record is global, so each test starts by clearing what the last one left.
        g_received = Received{};
        list = GlobalCallbacks_Get()->Group() + 5;
        // Entries without user data are called with the batch as their one argument.
        CallbackList_Add(list, reinterpret_cast<CallbackFn>(OnShadows), nullptr, nullptr);
    }
    // The callback lists are global and outlive the fixture; a callback left behind would add to
    // the call count of the next test.
    void TearDown() override { CallbackList_Remove(list, reinterpret_cast<CallbackFn>(OnShadows), nullptr); }
    CallbackList* list = nullptr;
};

TEST_F(ShadowCastersByType, OnlyTypesWithCallbacksCollectAndGroupFourIsSkipped) {
    testing::CasterCullingScene s;
    testing::RendererTestScene& g0 = s.Group();
    // Only the entries at 0 and 3 should arrive. Type 3 has no callback here, and 25 and 63 fit in
    // six bits but lie beyond the twenty types.
    for (uint32_t type : {5u, 3u, 25u, 5u, 63u}) g0.Add(Box(0, 0, 0, 1), 0, type);
    // Its one caster has the listened-to type 5, so only the group skip can keep it out.
    for (int j = 1; j < 5; ++j) s.Group().Add(Box(0, 0, 0, 1), 0, 5);  // group 4 among them
    s.Publish();
    // Identity axes with the origin at x = 7 give a camera matrix that can be inverted and whose
    // expected translation is easy to read.
    s.context.cameraAxes[0][0] = s.context.cameraAxes[1][1] = s.context.cameraAxes[2][2] = 1.0f;
    s.context.origin[0] = 7.0f;
    s.context.origin[3] = 1.0f;
    s.context.farClip = 500.0f;
    std::vector<std::vector<int32_t>> lists = {{0, 1, 2, 3, 4}, {}, {}, {}, {0}};
    std::vector<CasterList> casters;
    // Capacity is left at 0 since grouping reads only the pointer and the count.
    for (auto& l : lists) casters.push_back(CasterList{l.data(), static_cast<int32_t>(l.size()), 0});
    LightRenderData light;
    uint8_t flag = 0;
    ShadowCasters_GroupByRendererType(casters.data(), 5, s.context, light, &flag);
    EXPECT_EQ(flag, 1);
    // One call in all, although casters of type 5 come from two groups.
    ASSERT_EQ(g_received.calls, 1);
    EXPECT_EQ(g_received.type, 5);
    EXPECT_EQ(g_received.renderers,
              (std::vector<const void*>{&s.groupData[0].renderers[0], &s.groupData[0].renderers[3]}));
    EXPECT_EQ(g_received.context.forShadows, 1);
    EXPECT_EQ(g_received.context.farClip, 500.0f);
    EXPECT_FLOAT_EQ(g_received.context.cameraMatrix[12], -7.0f)
        << "world-to-camera undoes the camera position";
}

TEST_F(ShadowCastersByType, ALightWithoutCastersStillDispatches) {
    testing::CasterCullingScene s;
    s.Group().Add(Box(0, 0, 0, 1), 0, 3);
    s.Publish();
    std::vector<int32_t> indices = {0};
    const CasterList casters[1] = {{indices.data(), 1, 1}};
    LightRenderData light;
    // Starts at 1 so that the expected 0 proves the function wrote it.
    uint8_t flag = 1;
    ShadowCasters_GroupByRendererType(casters, 1, s.context, light, &flag);
    EXPECT_EQ(flag, 0) << "type 3 has no callbacks, so its casters do not count";
    // The callback for type 5 runs once even though nothing was collected for it.
    EXPECT_EQ(g_received.calls, 1);
    EXPECT_TRUE(g_received.renderers.empty());
}

}  // namespace
}  // namespace orrery
