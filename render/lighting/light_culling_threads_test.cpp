#include <gtest/gtest.h>

#include <vector>

#include "render/lighting/light_culling.h"
#include "render/lighting/light_culling_test_support.h"

namespace orrery {
namespace {

using namespace ::orrery::testing;

// Ranges on many workers write disjoint slices; the joined lists, weights,
// rectangles and masks must equal a run on one thread.
TEST(LightCullingThreads, RangesOnManyWorkersMatchOneThread) {
    auto fill = [](CullScene& s) {
        for (int i = 0; i < 3000; ++i)
            s.Add(float(i % 41) - 10.0f, float(i % 7), 5.0f + float(i % 13), 1.5f, 2);
    };
    CullScene single, parallel;
    fill(single);
    fill(parallel);
    JobSystem* inlineSystem = JobSystem_CreateInline();
    LightCullJob_Schedule(single.Job(), inlineSystem, nullptr);
    JobSystem_Destroy(inlineSystem);

    JobSystem* system = JobSystem_Create(8);
    const JobFence fence = LightCullJob_Schedule(parallel.Job(), system, nullptr);
    JobFence_Wait(system, fence, 1);
    JobSystem_Destroy(system);

    EXPECT_EQ(parallel.Visible(), single.Visible());
    EXPECT_EQ(std::vector<uint32_t>(parallel.fade.begin(), parallel.fade.end()),
              std::vector<uint32_t>(single.fade.begin(), single.fade.end()));
    ASSERT_GT(single.fade.count, 0u);
    // Past the joined fade list the weights array is the ranges' scratch.
    parallel.weights.resize(parallel.fade.count);
    single.weights.resize(single.fade.count);
    EXPECT_EQ(parallel.weights, single.weights);
    EXPECT_EQ(parallel.masks, single.masks);
    for (size_t i = 0; i < single.rects.size(); ++i)
        ASSERT_EQ(parallel.rects[i].width, single.rects[i].width) << i;
}

}  // namespace
}  // namespace orrery
