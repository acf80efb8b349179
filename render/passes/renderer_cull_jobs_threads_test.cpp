// Many slices of several groups culled by eight workers at once: every
// slice writes only its own part of its group's list, and the completions
// see every slice's count.
#include <gtest/gtest.h>

#include <vector>

#include "render/passes/renderer_cull_jobs.h"
#include "services/jobs/job_system.h"

namespace orrery {
namespace {

// Each group has its own expected list, and ten rounds repeat the same work so that the workers'
// timing can vary.
TEST(CullingJobsThreads, GroupsCulledInParallelMatchTheSerialResult) {
    constexpr size_t kGroups = 4;
    // At no more than 1024 records a slice, this makes at least twenty slices for each group.
    constexpr size_t kCount = 20000;
    std::vector<CullingRecord> records[kGroups];
    std::vector<CenterExtentBox> bounds[kGroups];
    std::vector<int32_t> indices[kGroups];
    RendererGroup groups[kGroups];
    VisibleIndexList lists[kGroups];
    std::vector<int32_t> want[kGroups];
    for (size_t g = 0; g < kGroups; ++g) {
        records[g].resize(kCount);
        bounds[g].resize(kCount);
        indices[g].assign(kCount, -1);
        for (size_t i = 0; i < kCount; ++i) {
            // Layers cycle through 0, 1 and 2; the mask 0x3 accepts the first two, so every third
            // record is filtered out before its box matters.
            records[g][i] = {&records[g][i], uint32_t(i % 3), 0, 0, 0, 0, 0x40000000u};
            // As 31 % 5 is 1, this hides a record when (i + g) % 5 is 0: 0, 5, 10 in group 0 but
            // 4, 9, 14 in group 1. Results written to the wrong group's list would therefore not
            // match.
            const bool front = (i * 31 + g) % 5 != 0;
            bounds[g][i] = {{0, 0, front ? 5.0f : -5.0f}, {1, 1, 1}};
            if (front && i % 3 != 2) want[g].push_back(int32_t(i));
        }
        groups[g] = {bounds[g].data(), records[g].data(), kCount};
    }
    CullingScene scene{};
    scene.parameters.planes[0] = {0, 0, 1, 0};
    scene.parameters.planeCount = 1;
    scene.parameters.layerMask = 0x3;
    scene.groups = groups;
    scene.groupCount = int32_t(kGroups);
    SceneVisibility visibility{lists, int32_t(kGroups), 0, nullptr};
    scene.visibility = &visibility;
    JobSystem* jobs = JobSystem_Create(8);
    RendererCullParams params;
    params.scene = &scene;
    params.jobs = jobs;
    for (int round = 0; round < 10; ++round) {
        // The counts go back to zero before each round.
        for (size_t g = 0; g < kGroups; ++g) lists[g] = {indices[g].data(), 0, int32_t(kCount)};
        JobFence fence;
        CullingJobs_Schedule(&fence, nullptr, &scene, &params);
        JobFence_Wait(jobs, fence, 1);
        for (size_t g = 0; g < kGroups; ++g)
            ASSERT_EQ(std::vector<int32_t>(lists[g].indices, lists[g].indices + lists[g].count), want[g])
                << g;
    }
    JobSystem_Destroy(jobs);
}

}  // namespace
}  // namespace orrery
