/*
 * Runs node preparation, work-buffer creation, the light hooks and index attachment against real
 * job systems and the global registries. A fake producer, registered in the global callback list,
 * fills the node array through its gather callback and filters it through its cull callback.
 * Preparation may leave jobs running, so the tests read node results after
 * RenderFrameScratch_ReleaseBuffers or WorkBuffer136K_Get. Source, probe and work-object reference
 * counts show what was copied and when it was let go.
 */
#include "render/loop/render_frame_scratch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/containers/callback_list.h"
#include "objects/scenes/probe_data_build.h"
#include "services/jobs/job_system.h"

namespace orrery {
namespace {

// A producer with a fixed set of sources; nodes at odd positions are culled.
struct FakeProducer {
    // Must stay the first member: the callbacks receive a pointer to link and cast it to the whole
    // FakeProducer.
    RenderNodeProducer link;
    RenderNodeSourceRef sources[256];
    uint32_t nodeCount = 0;
};

void GatherFake(RenderNodeProducer* self, LabeledArray<RenderNode>* nodes, const CameraCullingSnapshot*) {
    auto* fake = reinterpret_cast<FakeProducer*>(self);
    // Positions wrap at 256, so node 256 shares source 0 with node 0.
    for (uint32_t i = 0; i < fake->nodeCount; ++i)
        LabeledArray_PushBack(*nodes, RenderNode{&fake->sources[i % 256], 1, 1, 0, self});
}
// True keeps the node. In two's complement -1 has its low bit set, so the second test is what
// keeps a node without a record.
bool CullOdd(RenderNodeProducer*, const RenderNode& node, const CameraCullingSnapshot*) {
    return (node.recordIndex & 1) == 0 || node.recordIndex < 0;
}

class RenderFrameScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderFrameScratch_Init(&scratch);
        producer.link.gather = &GatherFake;
    }
    // The scratch goes before the job system it points to. Unregistering keeps the global list
    // from holding a pointer into a dead fixture; it also runs for tests that never registered the
    // producer.
    void TearDown() override {
        RenderFrameScratch_Destroy(&scratch);
        RenderNodeProducer_Unregister(&producer.link);
        if (system != nullptr) JobSystem_Destroy(system);
    }
    RenderFrameScratch scratch;
    FakeProducer producer;
    JobSystem* system = nullptr;
};

TEST_F(RenderFrameScratchTest, NothingToPrepareClearsTheFlagsAndSchedulesNothing) {
    // The callback list is global, so a producer left behind by another test would show up here.
    ASSERT_EQ(GlobalCallbacks_Get()->lists[kNodeCallbackList].count, 0u);
    // Set to 1 first, so the zeros below prove that preparation writes the flags even with nothing
    // registered.
    scratch.nodeHeaderFlags[0] = scratch.nodeHeaderFlags[1] = 1;
    RenderFrameScratch_PrepareNodes(&scratch);
    EXPECT_EQ(scratch.nodeHeaderFlags[0], 0);
    EXPECT_EQ(scratch.nodeHeaderFlags[1], 0);
    EXPECT_EQ(scratch.nodeJobCount, 0u);
    EXPECT_EQ(scratch.fences[0].job, nullptr);
}

TEST_F(RenderFrameScratchTest, JobCountFollowsTheGatheredNodesAndWorkers) {
    // The counts fit one job per sixteen nodes, rounded up (200 gives 13, 40 gives 3), until a cap
    // applies: 1000 nodes on three workers give 8 jobs, not 63.
    const struct {
        uint32_t nodes;
        uint32_t workers;
        uint32_t jobs;
    } cases[] = {{200, 7, 13}, {40, 3, 3}, {1000, 3, 8}, {0, 7, 0}};
    RenderNodeProducer_Register(&producer.link);
    for (const auto& c : cases) {
        system = JobSystem_Create(c.workers);
        scratch.jobSystem = system;
        producer.nodeCount = c.nodes;
        RenderFrameScratch_PrepareNodes(&scratch);
        // The job count is known as soon as preparation returns; the index count is read after the
        // buffers are released.
        EXPECT_EQ(scratch.nodeJobCount, c.jobs) << c.nodes << " nodes, " << c.workers << " workers";
        RenderFrameScratch_ReleaseBuffers(&scratch);
        EXPECT_EQ(scratch.nodeIndices.count, c.nodes);
        // A second preparation gathers afresh rather than adding to the last.
        RenderFrameScratch_PrepareNodes(&scratch);
        RenderFrameScratch_ReleaseBuffers(&scratch);
        EXPECT_EQ(scratch.nodes.count, c.nodes);
        // The next round uses the same scratch without another Init, so Destroy has to leave it
        // ready for reuse.
        RenderFrameScratch_Destroy(&scratch);
        JobSystem_Destroy(system);
        system = nullptr;
    }
}

TEST_F(RenderFrameScratchTest, CulledNodesLeaveTheIndexListAndLoseTheirRecords) {
    system = JobSystem_Create(4);
    scratch.jobSystem = system;
    scratch.nodeRecordsWanted = 1;
    // With 100 nodes and 256 sources no source is shared, so the dead source 3 touches node 3
    // alone.
    producer.nodeCount = 100;
    producer.link.cull = &CullOdd;
    producer.sources[3].count = 0;  // a dead source gets no record
    RenderNodeProducer_Register(&producer.link);
    RenderFrameScratch_PrepareNodes(&scratch);
    RenderFrameScratch_ReleaseBuffers(&scratch);

    ASSERT_EQ(scratch.nodes.count, 100u);
    // Records 0, 1, 2 for nodes 0, 1, 2; node 3 none; records 3, 4 for nodes 4, 5.
    EXPECT_EQ(scratch.nodes[0].recordIndex, 0);
    EXPECT_EQ(scratch.nodes[1].recordIndex, -1);  // record 1 is odd: culled
    EXPECT_EQ(scratch.nodes[1].visible, 0);
    EXPECT_EQ(scratch.nodes[2].recordIndex, 2);
    EXPECT_EQ(scratch.nodes[3].recordIndex, -1);
    EXPECT_EQ(scratch.nodes[3].visible, 1);       // no record, so never culled
    EXPECT_EQ(scratch.nodes[4].recordIndex, -1);  // record 3
    EXPECT_EQ(scratch.nodes[5].recordIndex, 4);
    // After the gap at node 3 a node's record is its position minus one, so from there the odd
    // positions survive: node 5 holds record 4.
    ASSERT_GE(scratch.nodeIndices.count, 4u);
    EXPECT_EQ(scratch.nodeIndices[0], 0u);
    EXPECT_EQ(scratch.nodeIndices[1], 2u);
    EXPECT_EQ(scratch.nodeIndices[2], 3u);
    EXPECT_EQ(scratch.nodeIndices[3], 5u);
    // Strictly rising indices show that node order is kept although several jobs share the work.
    for (uint32_t i = 1; i < scratch.nodeIndices.count; ++i)
        EXPECT_LT(scratch.nodeIndices[i - 1], scratch.nodeIndices[i]);
}

TEST_F(RenderFrameScratchTest, WorkBufferIsMadeOnceAndHoldsReferencesUntilTheLastRelease) {
    producer.nodeCount = 3;
    RenderNodeProducer_Register(&producer.link);
    system = JobSystem_Create(2);
    scratch.jobSystem = system;
    scratch.twoPassMode = 1;
    RenderFrameScratch_PrepareNodes(&scratch);

    ItemRegistry* items = ItemRegistry_Global();
    // Records and bounds are parallel arrays and count is kept by hand, so all three are set for
    // one item.
    ItemRecord record{};
    record.cameraMask = 1;
    LabeledArray_PushBack(items->records, record);
    LabeledArray_PushBack(items->bounds, AABB{{1, 2, 3}, {1, 1, 1}});
    items->count = 1;
    ProbeData* probes = ProbeDataHolder_Global()->data;
    // The probe data is global and may already be referenced, so later checks compare with this
    // starting count.
    const int32_t probeCount = probes->header.count.load();

    RenderWorkBuffer* work = WorkBuffer136K_Get(&scratch);
    EXPECT_EQ(scratch.fences[0].job, nullptr);  // the node jobs were waited for
    EXPECT_EQ(work->mode, kWorkBufferModeTwoPass);
    EXPECT_EQ(work->referenceCount.load(), 1);
    ASSERT_EQ(work->nodes.count, 3u);
    // One reference is the source's own and one belongs to the work object's copy of node 0.
    EXPECT_EQ(producer.sources[0].count.load(), 2);
    ASSERT_EQ(work->itemCount, 1u);
    EXPECT_EQ(work->itemBounds[0].center.y, 2.0f);
    EXPECT_EQ(work->itemRecords[0].cameraMask, 1u);
    EXPECT_EQ(probes->header.count.load(), probeCount + 1);
    EXPECT_EQ(work->blocks[1].inlineArea, work->blocks[1].inlineStorage);

    // The second call answers the same object without copying again.
    EXPECT_EQ(WorkBuffer136K_Get(&scratch), work);
    EXPECT_EQ(producer.sources[0].count.load(), 2);

    // A worker still holds it when the scratch goes.
    work->referenceCount.fetch_add(1);
    RenderFrameScratch_Destroy(&scratch);
    EXPECT_EQ(producer.sources[0].count.load(), 2);
    RenderWorkBuffer_Release(work);
    EXPECT_EQ(producer.sources[0].count.load(), 1);
    EXPECT_EQ(probes->header.count.load(), probeCount);

    // The registry outlives this test, so it is emptied again for those that follow.
    LabeledArray_FreeAndReset(items->records);
    LabeledArray_FreeAndReset(items->bounds);
    items->count = 0;
}

TEST_F(RenderFrameScratchTest, LightListsAreGatheredBeforeAndFinishedAfterTheLightEntriesAreCopied) {
    // Static so that the captureless lambdas below can reach it; cleared because it survives a
    // repeated run.
    static std::vector<std::string> steps;
    steps.clear();
    // Optional, so the hooks can be removed and installed again within one test.
    std::optional<ScopedHooks<RenderWorkLightHooks>> hooks;
    hooks.emplace(g_renderWorkLightHooks, RenderWorkLightHooks{});
    hooks->Edit().gather = [](uint64_t count, RenderWorkBuffer* work, const float values[3]) {
        steps.push_back("gather " + std::to_string(count) + " " + std::to_string(work->lightEntries.count) +
                        " " + std::to_string(static_cast<int>(values[2])));
    };
    hooks->Edit().finish = [](RenderWorkBuffer* work) {
        steps.push_back("finish " + std::to_string(work->lightEntries.count));
    };
    LabeledArray_PushBack(scratch.lightEntries, LightCullEntry{});
    LabeledArray_PushBack(scratch.lightEntries, LightCullEntry{});
    scratch.lightValues[2] = 7.0f;
    scratch.lightsGathered = 1;
    WorkBuffer136K_Get(&scratch);
    hooks.reset();
    // The gather hook is told of 2 lights while the work object still holds 0 entries; the finish
    // hook sees both.
    EXPECT_EQ(steps, (std::vector<std::string>{"gather 2 0 7", "finish 2"}));

    // Without gathered lights neither step runs.
    RenderFrameScratch_Destroy(&scratch);
    steps.clear();
    hooks.emplace(g_renderWorkLightHooks, RenderWorkLightHooks{});
    hooks->Edit().gather = [](uint64_t, RenderWorkBuffer*, const float*) { steps.push_back("gather"); };
    WorkBuffer136K_Get(&scratch);
    hooks.reset();
    EXPECT_TRUE(steps.empty());
}

TEST_F(RenderFrameScratchTest, AttachedIndicesAreCopiedAndReplaced) {
    LabeledArray<uint32_t> source;
    LabeledArray_Init(source, 2);
    for (uint32_t v : {5u, 6u, 7u}) LabeledArray_PushBack(source, v);
    RenderFrameScratch_AttachIndices(&scratch, &source);
    ASSERT_NE(scratch.indexBuffer.indices, nullptr);
    // The size counts elements, so three indices give 3 and not 12 bytes.
    EXPECT_EQ(scratch.indexBuffer.size, 3u);
    EXPECT_EQ(scratch.indexBuffer.indices[2], 7u);
    RenderFrameScratch_AttachIndices(&scratch, nullptr);
    EXPECT_EQ(scratch.indexBuffer.indices, nullptr);
    LabeledArray_FreeAndReset(source);
}

}  // namespace
}  // namespace orrery
