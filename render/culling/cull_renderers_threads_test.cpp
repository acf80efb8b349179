/*
 * Checks that culling one renderer group in parallel gives the same survivors in the same order as
 * culling it serially. The scene and parameters are shared and only read, while each thread writes
 * its own slice and its own range count, so no lock is needed.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "render/culling/culling_record.h"
#include "render/culling/culling_test_support.h"

namespace orrery {
namespace {

// Sixteen job ranges of one group, each culled by its own thread into its own
// slice of one shared index buffer, give what one pass over the group gives.
TEST(CullRenderersThreads, SixteenRangesIntoOneSharedBuffer) {
    testing::CullingTestScene scene;
    constexpr int kCount = 16 * 997;
    for (int i = 0; i < kCount; ++i) {
        CullingRecord r = testing::PassingRecord();
        // Every seventh record gets bit 2 of the flags, one of the two excluding bits.
        r.flags = (i % 7 == 0) ? 4 : 0;
        // With half-size 12 and extent 0.5, x = 12 is kept, while x = 13 starts at 12.5 and falls
        // outside.
        scene.Add(r, testing::Box(static_cast<float>(i % 41) - 20.0f, 0, static_cast<float>(i % 13), 0.5f));
    }
    const CullingParameters p = testing::BoxFrustum(12);
    const std::vector<int32_t> expected = scene.Cull(p);

    std::vector<int32_t> shared(kCount, -1);
    JobRange ranges[kMaxJobRanges];
    const uint32_t per = kCount / kMaxJobRanges;
    for (int j = 0; j < kMaxJobRanges; ++j) ranges[j] = {j * per, static_cast<int32_t>(per), 0};
    std::vector<std::thread> threads;
    for (int round = 0; round < 4; ++round) {
        threads.clear();
        for (int j = 0; j < kMaxJobRanges; ++j) {
            threads.emplace_back([&, j] {
                IndexList list{shared.data() + ranges[j].start, 0};
                CullRenderers_Run(&list, p, scene.groups, scene.records.data(), scene.bounds.data(),
                                  ranges[j].start, ranges[j].start + per);
                ranges[j].count = list.count;
            });
        }
        // All threads must end before the counts and slices are read.
        for (std::thread& t : threads) t.join();
        std::vector<int32_t> merged;
        for (int j = 0; j < kMaxJobRanges; ++j)
            merged.insert(merged.end(), shared.begin() + ranges[j].start,
                          shared.begin() + ranges[j].start + ranges[j].count);
        EXPECT_EQ(merged, expected);
    }
}

}  // namespace
}  // namespace orrery
