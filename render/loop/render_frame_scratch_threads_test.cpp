#include <gtest/gtest.h>

#include <atomic>

#include "render/culling/item_camera_pass.h"
#include "render/loop/render_frame_scratch.h"
#include "services/jobs/job_system.h"

namespace orrery {
namespace {

struct CountingProducer {
    RenderNodeProducer link;
    RenderNodeSourceRef sources[64];
    std::atomic<uint32_t> culls{0};
};

// The node jobs of many frames on eight workers: each job writes only its
// own range, and the work object copies the nodes only after the jobs.
TEST(RenderFrameScratchThreads, NodeJobsOverManyFramesOnEightWorkers) {
    CountingProducer producer;
    producer.link.gather = [](RenderNodeProducer* self, LabeledArray<RenderNode>* nodes,
                              const CameraCullingSnapshot*) {
        auto* p = reinterpret_cast<CountingProducer*>(self);
        for (uint32_t i = 0; i < 5000; ++i)
            LabeledArray_PushBack(*nodes, RenderNode{&p->sources[i % 64], 1, 1, 0, self});
    };
    producer.link.cull = [](RenderNodeProducer* self, const RenderNode& node, const CameraCullingSnapshot*) {
        reinterpret_cast<CountingProducer*>(self)->culls.fetch_add(1, std::memory_order_relaxed);
        return (node.recordIndex % 3) != 0;
    };
    RenderNodeProducer_Register(&producer.link);
    JobSystem* system = JobSystem_Create(8);
    for (int frame = 0; frame < 20; ++frame) {
        RenderFrameScratch scratch;
        RenderFrameScratch_Init(&scratch);
        scratch.jobSystem = system;
        scratch.nodeRecordsWanted = 1;
        RenderFrameScratch_PrepareNodes(&scratch);
        ASSERT_EQ(scratch.nodeJobCount, 16u);
        RenderWorkBuffer* work = WorkBuffer136K_Get(&scratch);  // waits for the node jobs
        ASSERT_EQ(work->nodes.count, 5000u);
        uint64_t seen = 0;
        for (const RenderNode& node : work->nodes) seen += node.visible;
        EXPECT_EQ(seen, scratch.nodeIndices.count);
        EXPECT_EQ(seen, 5000u - 1667u);
        RenderFrameScratch_Destroy(&scratch);
    }
    EXPECT_EQ(producer.culls.load(), 20u * 5000u);
    for (const RenderNodeSourceRef& source : producer.sources) EXPECT_EQ(source.count.load(), 1);
    JobSystem_Destroy(system);
    RenderNodeProducer_Unregister(&producer.link);
}

// Group lists of many groups built on the workers while the main thread
// waits; every forced entry reaches the forced list once.
TEST(RenderFrameScratchThreads, GroupListsOfManyGroupsOnTheWorkers) {
    ItemRegistry registry;
    ItemRegistry_Init(&registry, 2);
    ItemPassObject object{1};
    for (int round = 0; round < 20; ++round) {
        ItemCameraPass pass;
        ItemCameraPass_Init(&pass, &registry);
        for (uint32_t i = 0; i < 4000; ++i)
            LabeledArray_PushBack(pass.entries, ItemPassEntry{i % 2 == 0 ? kItemEntryForced : 0u, &object});
        for (uint32_t g = 0; g < 40; ++g) LabeledArray_PushBack(pass.groups, ItemGroupRange{g * 100, 100});
        ItemRegistry_RenderForCamera(&pass);
        EXPECT_EQ(pass.forced.count, 2000u);
        EXPECT_EQ(pass.buckets[1].count, 0u);
        ItemCameraPass_Destroy(&pass);
    }
    ItemRegistry_Destroy(&registry);
}

}  // namespace
}  // namespace orrery
