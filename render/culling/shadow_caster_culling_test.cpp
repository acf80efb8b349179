// Scheduling shadow-caster culling: set-up of a light's set, job counts,
// compaction of the ranges, bounds gathering and the two entries end to end.
#include "render/culling/shadow_caster_culling.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "core/memory/memory_label.h"
#include "render/culling/caster_culling_test_support.h"
#include "render/render_module.h"

namespace orrery {
namespace {

using testing::Box;
using testing::CasterCullingScene;

// Calls the set-up directly, so no job runs. With cullCastersByPlanes left off, the set takes the
// context's six shadow planes with their normals kept and d replaced.
TEST(ShadowCasterCulling, SetupWithoutCasterPlanesGetsSixPlanesThatCutNothing) {
    CasterCullingScene s;
    s.Group().Add(Box(0, 0, 0, 1));
    s.Group().Add(Box(1, 0, 0, 1));
    s.Publish();
    LightRenderData& light = s.Light({0, 0, 0}, 5);
    light.objectKey = 0x1234;
    s.PublishLights();
    s.context.fieldOfView = 60.0f;
    // The fraction is cut off, not rounded: 719.9 becomes 719.
    s.context.pixelExtent = 719.9f;
    ShadowCasterSet& set = s.results.casterSets[0];
    ShadowCasterSet_Setup(s.entries[0], &s.context, s.results.scene, &set);
    ASSERT_EQ(s.context.casterPlaneCounts[0], 6);
    for (int i = 0; i < 6; ++i) {
        // Compared as bits: 0x5368D4A5 is the float 1.0e12.
        EXPECT_EQ(std::bit_cast<uint32_t>(s.context.casterPlaneSets[0][i].d), 0x5368D4A5u);
        EXPECT_EQ(s.context.casterPlaneSets[0][i].a, s.context.shadowPlanes[i].a);
    }
    EXPECT_EQ(set.cullingParameters.planeCount, 6);
    EXPECT_EQ(set.cullingParameters.cameraInstanceId, 0x1234u);
    EXPECT_EQ(set.cullingParameters.layerCullMode, kLayerCullNone);
    EXPECT_EQ(set.cullingParameters.pixelExtent, 719);
    EXPECT_EQ(set.cullingParameters.projectionDistance, 60.0f);
    ASSERT_EQ(set.groupCount, 2);
    EXPECT_EQ(set.groupCasters[1].capacity, 1);
    EXPECT_EQ(set.groupCasters[1].count, 0);
}

// The light type is directional, so the planes are built from elements 8 to 10 of its matrix. The
// count must reach both the context and the set's own parameters.
TEST(ShadowCasterCulling, SetupWithCasterPlanesUsesTheLightVector) {
    CasterCullingScene s;
    s.Group().Add(Box(0, 0, 0, 1));
    s.Publish();
    LightRenderData& light = s.Light({0, 0, 0}, 5, kLightTypeDirectional);
    light.cullCastersByPlanes = 1;
    s.PublishLights();
    ShadowCasterSet_Setup(s.entries[0], &s.context, s.results.scene, &s.results.casterSets[0]);
    // Direction +z along the view: the far plane and its four silhouette edges.
    EXPECT_EQ(s.context.casterPlaneCounts[0], 5);
    EXPECT_EQ(s.results.casterSets[0].cullingParameters.planeCount, 5);
}

TEST(ShadowCasterCulling, JobCountFollowsRenderersAndWorkers) {
    struct Case {
        uint64_t renderers;
        uint32_t workers, jobs;
    };
    // 600 renderers need 3 blocks of 256, under the limit of 2 * 2 + 2 = 6. 10000 need 40, cut to
    // 8 by 3 workers and, with 40 workers (limit 82), to 16 by the range arrays. 257 just opens a
    // second block.
    const Case cases[] = {{600, 2, 3}, {10000, 3, 8}, {10000, 40, 16}, {10000, 0, 1}, {1, 8, 1}, {257, 8, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(ShadowCasterCulling_JobCount(c.renderers, c.workers), c.jobs)
            << c.renderers << " renderers, " << c.workers << " workers";
}

// Fills the job block by hand and runs its ranges on the test's own thread, so the completion can
// be checked without the scheduler.
TEST(ShadowCasterCulling, CompletionJoinsTheRangesInOrderAndMergesTheirBounds) {
    CasterCullingScene s;
    testing::RendererTestScene& g = s.Group();
    for (int i = 0; i < 600; ++i) {
        g.Add(Box(static_cast<float>(i % 7), 0, 0, 0.5f));
        if (i % 3 == 0) g.records.back().state = 0;  // not visible
    }
    s.Publish();
    s.Light({0, 0, 0}, 5);
    s.PublishLights();
    ShadowCasterSet& set = s.results.casterSets[0];
    ShadowCasterSet_Setup(s.entries[0], &s.context, s.results.scene, &set);
    MinMaxBox groupBox = Bounds_Empty();
    // The completion frees the block under the culling label, whose value is 2, so it must be
    // allocated with the same label.
    auto* job = static_cast<OcclusionCasterCullJob*>(
        MemoryLabel_Allocate(sizeof(OcclusionCasterCullJob), 16, 2, __FILE__, __LINE__));
    *job = OcclusionCasterCullJob{};
    job->parameters = &set.cullingParameters;
    job->context = &s.context;
    job->light = s.entries[0].light;
    job->layerMask = 0xFFFFFFFFu;
    job->output = &set.groupCasters[0];
    job->boundsOutput = &groupBox;
    for (MinMaxBox& b : job->jobBounds) b = Bounds_Empty();
    job->rangeCount = JobRanges_SplitEven(job->ranges, 600, ShadowCasterCulling_JobCount(600, 2));
    ASSERT_EQ(job->rangeCount, 3u);
    // Running 2, 1, 0 shows that the order of the list comes from the positions of the ranges and
    // not from when they ran.
    for (uint32_t k = 3; k-- > 0;) OcclusionCasterCullJob_Run(job, k);  // any order
    OcclusionCasterCullJob_Complete(job);
    const CasterList& list = set.groupCasters[0];
    ASSERT_EQ(list.count, 400);
    int32_t expected = 0;
    // Every third renderer is invisible, so the list must read 1, 2, 4, 5, 7 and so on: 600 less
    // 200 gives 400.
    for (int32_t k = 0; k < list.count; ++k, ++expected) {
        if (expected % 3 == 0) ++expected;
        ASSERT_EQ(list.indices[k], expected) << "at " << k;
    }
    EXPECT_FLOAT_EQ(groupBox.min.x, -0.5f);
    EXPECT_FLOAT_EQ(groupBox.max.x, 6.5f);
}

// The same scene goes through both entries. Their results differ because the range entry also
// tests renderers against the light's sphere.
TEST(ShadowCasterCulling, BothEntriesFillEveryGroupAndGatherTheBounds) {
    Render_Install();
    for (bool rangeEntry : {false, true}) {
        CasterCullingScene s;
        testing::RendererTestScene& a = s.Group();
        for (int i = 0; i < 1000; ++i) a.Add(Box(static_cast<float>(i % 20) - 10, 0, 0, 0.25f));
        s.Group();  // an empty group
        testing::RendererTestScene& c = s.Group();
        c.Add(Box(3, 0, 0, 1));
        c.Add(Box(0, 0, 0, 1)).nodeData.lightingIndexFirst = 7;  // indexed
        s.Publish();
        s.results.scene.gatherCasterBounds = 1;
        s.Light({0, 0, 0}, 4);  // the range entry keeps renderers within 4 of the origin
        s.Light({50, 0, 0}, 1);
        s.PublishLights();
        if (rangeEntry) {
            // A pending fence holds back the culling jobs, so the set's fence cannot complete
            // before the signal below; without that signal, waiting for the lists would never end.
            s.results.sceneCullingFence = JobFence_CreatePending();
            ShadowCasterCulling_ScheduleRange(0, 2, 0, &s.results);
            EXPECT_FALSE(JobFence_IsComplete(s.results.casterSets[0].castersFence))
                << "the range entry waits for the camera's culling";
            JobFence_Signal(s.results.sceneCullingFence);
        } else {
            ShadowCasterCulling_ScheduleAll(2, &s.results);
        }
        const std::vector<int32_t> first = s.Casters(0, 0);
        const std::vector<int32_t> third = s.Casters(0, 2);
        const MinMaxBox box = s.results.casterSets[0].casterBounds;
        // A box counts while |x| - 0.25 < 4, which keeps centres -4 to 4: nine of them, with 50
        // boxes each. The kept boxes then reach 4.25 both ways.
        if (rangeEntry) {
            // x in -10..9 by steps: within 4 (plus the extent) of the origin.
            EXPECT_EQ(first.size(), 9u * 50u);
            EXPECT_EQ(third, (std::vector<int32_t>{0, 1}));
            EXPECT_FLOAT_EQ(box.min.x, -4.25f);
            EXPECT_FLOAT_EQ(box.max.x, 4.25f);
            // Light 1 sits at x = 50 with radius 1, far from every box.
            EXPECT_TRUE(s.Casters(1, 0).empty());
        } else {
            EXPECT_EQ(first.size(), 1000u);  // the planes cut nothing, layers pass
            EXPECT_EQ(third, (std::vector<int32_t>{0, 1}));
            EXPECT_FLOAT_EQ(box.min.x, -10.25f);
            EXPECT_FLOAT_EQ(box.max.x, 9.25f);
        }
        // Strictly rising indices rule out duplicates and ranges joined out of order.
        for (size_t k = 1; k < first.size(); ++k) ASSERT_LT(first[k - 1], first[k]);
        EXPECT_TRUE(s.Casters(0, 1).empty());
    }
    Render_Uninstall();
}

// Set-up would allocate a list array even for an empty group, so a null groupCasters shows that
// the call returned before setting up the set.
TEST(ShadowCasterCulling, NothingIsScheduledForDisabledOrEmptyScenes) {
    CasterCullingScene s;
    s.Group();
    s.Publish();
    s.Light({0, 0, 0}, 4);
    s.PublishLights();
    ShadowCasterCulling_ScheduleAll(1, &s.results);
    EXPECT_EQ(s.results.casterSets[0].groupCasters, nullptr);
    s.Group().Add(Box(0, 0, 0, 1));
    s.Publish();
    s.results.scene.casterCullingEnabled = 0;
    ShadowCasterCulling_ScheduleAll(1, &s.results);
    EXPECT_EQ(s.results.casterSets[0].groupCasters, nullptr);
    ShadowCasterCulling_ScheduleAll(0, &s.results);
    EXPECT_EQ(s.results.casterSets[0].groupCasters, nullptr);
}

// The extra box spans 98 to 102 on x. Set 0 also keeps a caster from -1 to 1, so its bounds
// stretch from -1 to 102; set 1 keeps none, and its range boxes, still empty, change nothing.
TEST(ShadowCasterCulling, ExtraCasterObjectsSeedEverySetsBounds) {
    CasterCullingScene s;
    s.Group().Add(Box(0, 0, 0, 1));
    s.Publish();
    s.Light({0, 0, 0}, 4);
    s.Light({0, 0, 0}, 4).type = 9;  // an unknown type keeps no casters on the range path
    s.PublishLights();
    s.results.scene.gatherCasterBounds = 1;
    const CenterExtentBox extra = Box(100, 0, 0, 2);
    LabeledArray_PushBack(g_extraCasterObjects, static_cast<const CenterExtentBox*>(nullptr));
    LabeledArray_PushBack(g_extraCasterObjects, &extra);
    ShadowCasterCulling_ScheduleRange(0, 2, 0, &s.results);
    EXPECT_EQ(s.Casters(0, 0), (std::vector<int32_t>{0}));
    EXPECT_TRUE(s.Casters(1, 0).empty());
    EXPECT_FLOAT_EQ(s.results.casterSets[0].casterBounds.min.x, -1.0f);
    EXPECT_FLOAT_EQ(s.results.casterSets[0].casterBounds.max.x, 102.0f);
    EXPECT_FLOAT_EQ(s.results.casterSets[1].casterBounds.min.x, 98.0f);  // no casters, still the extra box
    // The list is global and holds the address of a local box, so it must be emptied before this
    // test returns.
    LabeledArray_FreeAndReset(g_extraCasterObjects);
}

}  // namespace
}  // namespace orrery
