#include "render/lighting/light_culling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

#include "render/lighting/light_culling_test_support.h"
#include "render/lighting/render_component_hooks.h"

namespace orrery {
namespace {

using namespace ::orrery::testing;

JobFence RunInline(LightCullJob* job) {
    JobSystem* system = JobSystem_CreateInline();
    const JobFence fence = LightCullJob_Schedule(job, system, nullptr);
    JobSystem_Destroy(system);
    return fence;
}

TEST(LightCulling, JobCountsFollowLightsAndWorkers) {
    struct Case {
        uint64_t lights;
        uint32_t workers, jobs;
    };
    const Case cases[] = {{100, 3, 7}, {100, 0, 1}, {1000, 3, 8}, {1000, 20, 16}, {1, 4, 1}, {17, 4, 2}};
    for (const Case& c : cases) EXPECT_EQ(LightCullJob_JobCount(c.lights, c.workers), c.jobs) << c.lights;
}

TEST(LightCulling, PlanesSortLightsIntoVisibleFadeOrNothing) {
    CullScene scene;
    scene.view.wholeScreen = 1;
    scene.Add(5.0f, 0, 5, 1.0f, 2);   // inside
    scene.Add(-0.5f, 0, 5, 1.0f, 2);  // reaches in: visible
    scene.Add(-1.5f, 0, 5, 1.0f, 2);  // half a radius out: fade 0.5
    scene.Add(-1.0f, 0, 5, 1.0f, 2);  // touching: fade 1
    scene.Add(-3.0f, 0, 5, 1.0f, 2);  // beyond twice the radius
    scene.Add(5.0f, 0, 5, 1.0f, 1);   // directional: visible, no rectangle
    RunInline(scene.Job());
    EXPECT_EQ(scene.Visible(), (std::vector<uint32_t>{0, 1, 5}));
    ASSERT_EQ(scene.fade.count, 2u);
    EXPECT_EQ(scene.fade[0], 2u);
    EXPECT_FLOAT_EQ(scene.weights[0], 0.5f);
    EXPECT_EQ(scene.fade[1], 3u);
    EXPECT_FLOAT_EQ(scene.weights[1], 1.0f);
    EXPECT_EQ(scene.masks[0], 1u);
    EXPECT_EQ(scene.rects[0].width, 1.0f);  // the whole screen
    EXPECT_EQ(scene.masks[5], 0u);
    EXPECT_EQ(scene.rects[5].width, 0.0f);
    EXPECT_EQ(scene.masks[4], 0u);
}

TEST(LightCulling, TheLimitSortsByDistanceWithRectlessLightsLastAndCuts) {
    CullScene scene;
    scene.view.wholeScreen = 1;
    scene.view.cameraPosition[0] = 50.0f;
    for (int i = 0; i < 100; ++i) scene.Add(float(i), 0, 5, 1.0f, i % 10 == 7 ? 1 : 2);
    scene.parameters.lightLimit = 5;
    LightCullJob* job = scene.Job();
    job->reservedCount = 2;
    // Ranges finish on several workers at once.
    static std::atomic<int> ranges;
    ranges = 0;
    LightCullObserver observer{[](LightCullJob*, uint32_t) { ranges.fetch_add(1); }};
    g_lightCullObserver = &observer;
    JobSystem* system = JobSystem_Create(3);
    const JobFence fence = LightCullJob_Schedule(job, system, nullptr);
    JobFence_Wait(system, fence, 1);
    JobSystem_Destroy(system);
    g_lightCullObserver = nullptr;
    EXPECT_EQ(ranges.load(), 7);
    EXPECT_EQ(scene.Visible(),
              (std::vector<uint32_t>{50, 49, 51}));  // nearest to x = 50; 47 has no rectangle

    // Limit 0 empties the list; a negative limit keeps job order.
    for (int32_t limit : {0, -1}) {
        scene.parameters.lightLimit = limit;
        RunInline(scene.Job());
        EXPECT_EQ(scene.visible.count, limit == 0 ? 0u : 100u);
        EXPECT_EQ(scene.visible.count == 100 ? scene.visible[99] : 99u, 99u);
    }
    // Lights without a rectangle only: they stay in the cut list, in some order.
    scene.parameters.lightLimit = 3;
    LightCullJob* small = scene.Job();
    small->reservedCount = 3;  // nothing left
    RunInline(small);
    EXPECT_EQ(scene.visible.count, 0u);
}

TEST(LightCulling, ScreenRectanglesPerEyeFromTheLightsShape) {
    CullScene scene;
    scene.Add(0.5f, 0, 10, 1.0f, 2);   // point light ahead: a box of half size = range
    scene.Add(1.0f, 0, -10, 1.0f, 2);  // behind the camera
    scene.Add(0.5f, 0, 10, 1.0f, 3);   // area light: extent from the components' hook
    scene.Add(0.5f, 0, 10, 1.0f, 4);   // no shape
    std::optional<ScopedHooks<RenderComponentHooks>> hooks(std::in_place, g_renderComponentHooks,
                                                           RenderComponentHooks{});
    hooks->Edit().lightExtent = [](const LightSettings*) { return 2.0f; };
    RunInline(scene.Job());
    ASSERT_EQ(scene.visible.count, 4u);
    EXPECT_EQ(scene.masks[0], 1u);
    const LightScreenRect r = scene.rects[0];
    EXPECT_NEAR(r.x, (-0.5f / 9.0f + 1.0f) * 0.5f, 1e-5f);  // nearest face at z = 9
    EXPECT_NEAR(r.width, (1.5f / 9.0f + 0.5f / 9.0f) * 0.5f, 1e-5f);
    EXPECT_EQ(scene.masks[1], 1u);  // behind the eye: conservatively everything
    EXPECT_EQ(scene.rects[1].width, 1.0f);
    EXPECT_EQ(scene.masks[2], 1u);
    EXPECT_GT(scene.rects[2].width, scene.rects[0].width);
    EXPECT_EQ(scene.masks[3], 0u);
    hooks.reset();

    // Stereo: two rectangles per light and mask bits for both eyes.
    scene.view.stereo = 1;
    RunInline(scene.Job());
    EXPECT_EQ(scene.masks[0], 3u);
    EXPECT_EQ(scene.rects[1].width, scene.rects[0].width);  // light 0, eye 1
    EXPECT_EQ(scene.masks[2], 0u);                          // without the hook an area light has no shape
}

TEST(LightCulling, CullableLights) {
    struct Case {
        int32_t type;
        float intensity, range, angle;
        uint32_t lightMask;
        int32_t bakeMode;
        bool cullable;
    };
    const Case cases[] = {
        {2, 1, 5, 0, ~0u, 0, true},   {4, 1, 5, 30, ~0u, 0, false}, {2, 1, 5, 0, ~0u, 2, false},
        {2, 1, 5, 0, 0x2u, 0, false}, {2, 0, 5, 0, ~0u, 0, false},  {0, 1, 5, 0, ~0u, 0, false},
        {0, 1, 0, 30, ~0u, 0, false}, {0, 1, 5, 30, ~0u, 0, true},  {2, 1, 0, 0, ~0u, 0, false},
        {2, 1, -1, 0, ~0u, 0, false}, {1, 1, 0, 0, ~0u, 0, true},
    };
    for (const Case& c : cases) {
        LightSettings l{};
        l.type = c.type;
        l.intensity = c.intensity;
        l.range = c.range;
        l.spotAngle = c.angle;
        l.auxIndex = c.lightMask;
        l.outputRecord.valid = 1;
        l.outputRecord.mode = c.bakeMode;
        EXPECT_EQ(Light_IsCullable(&l, 0x1u), c.cullable) << (&c - cases);
    }
}

}  // namespace
}  // namespace orrery
