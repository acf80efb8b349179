/*
 * Drives the camera pass both in pieces and as a whole. The group-list test plays the scheduler
 * itself, building each group on the calling thread so that the lists can be checked before the
 * merge frees them. The full-step tests pass in callback tables that record the order of calls or
 * count releases. Callback lists and render node producers are global, so each test that adds one
 * removes it again.
 */
#include "render/culling/item_camera_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/loop/render_frame_scratch.h"

namespace orrery {
namespace {

class ItemCameraPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        ItemRegistry_Init(&registry, 2);
        ItemCameraPass_Init(&pass, &registry);
    }
    void TearDown() override {
        // The pass goes first: its Destroy waits for culling jobs that may still be reading the
        // registry.
        ItemCameraPass_Destroy(&pass);
        ItemRegistry_Destroy(&registry);
    }
    // Bounds, records and count describe the same items by index, so all three grow together. The
    // box reaches half a unit to each side: an item at x = -1 spans -1.5 to -0.5.
    void AddItem(float x, uint64_t mask) {
        ItemRecord r{};
        r.rows[0][0] = r.rows[1][1] = r.rows[2][2] = 1.0f;
        r.cameraMask = mask;
        LabeledArray_PushBack(registry.bounds, AABB{{x, 0, 0}, {0.5f, 0.5f, 0.5f}});
        LabeledArray_PushBack(registry.records, r);
        ++registry.count;
    }
    ItemRegistry registry;
    ItemCameraPass pass;
};

TEST_F(ItemCameraPassTest, GroupListsSortEntriesIntoTheForcedAndBucketLists) {
    // The second word is 67, whose low 6 bits are 3, so it must land in the same bucket as the
    // first and the last.
    ItemPassObject objects[] = {{3}, {3 + 64}, {5}, {7}, {3}};
    // entry: forced flag, object; bucket 3 and 5 enabled, 7 not.
    const ItemPassEntry entries[] = {{0, &objects[0]}, {kItemEntryForced, &objects[3]}, {0, &objects[3]},
                                     {0, &objects[1]}, {kItemEntryForced, &objects[2]}, {0, &objects[4]}};
    for (const ItemPassEntry& e : entries) LabeledArray_PushBack(pass.entries, e);
    pass.enabledBuckets[3] = pass.enabledBuckets[5] = 1;
    // Eighteen groups, so a second worker record holds groups 16 and 17.
    for (uint32_t g = 0; g < 18; ++g) {
        // Only groups 0 and 17 hold entries. The ones between are empty and start at 6, the end of
        // the entries, which checks that empty groups add nothing to the offsets or the lists.
        const ItemGroupRange range = g == 0    ? ItemGroupRange{0, 3}
                                     : g == 17 ? ItemGroupRange{3, 3}
                                               : ItemGroupRange{6, 0};
        LabeledArray_PushBack(pass.groups, range);
    }
    GroupLists_Prepare(&pass);
    EXPECT_EQ(pass.groupOffsets[0], 0u);
    EXPECT_EQ(pass.groupOffsets[1], 3u);
    EXPECT_EQ(pass.groupOffsets[17], 3u);

    // Sets up by hand the worker records that the full step makes when it schedules the jobs;
    // GroupLists_Build expects them to exist.
    LabeledArray_Resize(pass.workers, 2);
    for (ItemGroupWorker& w : pass.workers)
        for (auto& list : w.lists) {
            list = {};
            LabeledArray_Init(list, 2);
        }
    for (uint32_t g = 0; g < 18; ++g) GroupLists_Build(&pass, g);
    const auto& first = pass.workers[0].lists[0];
    ASSERT_EQ(first.count, 2u);  // entry 2 (bucket 7, not forced) is left out
    EXPECT_EQ(first[0], 0u);
    EXPECT_EQ(first[1], 1u);
    // Group 17 is list 17 % 16 = 1 of worker 17 / 16 = 1. Its entries 3, 4 and 5 pass: two are in
    // bucket 3 and one is forced.
    EXPECT_EQ(pass.workers[1].lists[1].count, 3u);

    GroupLists_Merge(&pass);
    EXPECT_EQ(pass.workers.count, 0u);
    ASSERT_EQ(pass.forced.count, 2u);
    EXPECT_EQ(pass.forced[0], &objects[3]);
    EXPECT_EQ(pass.forced[1], &objects[2]);
    ASSERT_EQ(pass.buckets[3].count, 3u);  // the bucket word's low 6 bits: 67 is bucket 3
    // Group order carries over into the bucket: objects 0, 1 and 4, from entries 0, 3 and 5.
    EXPECT_EQ(pass.buckets[3][1], &objects[1]);
    ASSERT_EQ(pass.buckets[5].count, 1u);  // forced and in an enabled bucket: both lists
    EXPECT_EQ(pass.buckets[7].count, 0u);
}

TEST_F(ItemCameraPassTest, PrepareSnapshotsWhichCallbackListsHaveEntries) {
    CallbackList* list = &GlobalCallbacks_Get()->lists[40];
    // The plus turns the lambda into a plain function pointer, so adding and removing use the same
    // value.
    auto plain = +[]() {};
    CallbackList_Add(list, plain, nullptr, nullptr);
    GroupLists_Prepare(&pass);
    // Removed before the checks, which shows that the flags are a snapshot and leaves the global
    // list as it was.
    CallbackList_Remove(list, plain, nullptr);
    EXPECT_EQ(pass.callbackListsInUse[40], 1);
    EXPECT_EQ(pass.callbackListsInUse[41], 0);
}

struct Trace {
    std::vector<std::string> steps;
    ItemPassRequest request{};
    uint64_t gatheredAtNotify = 0;
};
// The callbacks are lambdas without captures, since the table holds plain function pointers, so
// they reach the current trace through this global. It must be set before a pass runs.
Trace* g_trace = nullptr;

// The initializers follow the field order of ItemPassServices, so changing that order means
// changing this table too.
const ItemPassServices kTraceServices{
    [](ItemCameraPass*) { g_trace->steps.push_back("camera"); },
    [](ItemCameraPass*) -> void* {
        g_trace->steps.push_back("lookup");
        return nullptr;
    },
    [](ItemCameraPass*, const ItemPassRequest& r) -> void* {
        g_trace->steps.push_back("request");
        g_trace->request = r;
        // Returns an address the test can recognize, to show that the result ends up in
        // requestResult.
        return &g_trace->request;
    },
    [](ItemCameraPass* p) {
        g_trace->steps.push_back("notify");
        g_trace->gatheredAtNotify = p->gathered.count;
    },
    [](void*) { g_trace->steps.push_back("link"); },
    [](ItemCameraPass*) { g_trace->steps.push_back("queue"); },
    nullptr,
};

TEST_F(ItemCameraPassTest, RenderForCameraCullsGathersAndHandsThePassOn) {
    // Item i sits at x = i - 5. Item 5, at 0, is the first to reach the plane x >= 0, and item 7
    // passes the plane but not the mask.
    for (int i = 0; i < 10; ++i) AddItem(static_cast<float>(i) - 5.0f, i == 7 ? 0x2 : 0x1);
    Trace trace;
    g_trace = &trace;
    pass.services = &kTraceServices;
    pass.cameraMask = 0x1;
    pass.planes[0] = {1, 0, 0, 0};  // keeps x ≥ 0 (boxes reaching it)
    pass.planeCount = 1;
    pass.cullingFlag = 1;
    int component = 0;
    LabeledArray_PushBack(pass.components, static_cast<void*>(&component));

    ItemRegistry_RenderForCamera(&pass);
    // Items 5, 6, 8, 9 (item 7 has another camera's mask; 4 ends at −0.5).
    ASSERT_EQ(pass.gathered.count, 4u);
    // The survivors keep registry order, so position 2 holds item 8, right after the gap left by
    // item 7.
    EXPECT_EQ(pass.gathered[2].index, 8u);
    EXPECT_EQ(pass.gathered[2].selected, 1);
    EXPECT_EQ(trace.gatheredAtNotify, 4u);
    // Without render sources no request is made.
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"camera", "notify", "link", "queue"}));
    // Both fences are null after the step, so the pass can be run again or destroyed without
    // waiting.
    EXPECT_EQ(pass.fences[0].job, nullptr);
    EXPECT_EQ(pass.fences[1].job, nullptr);
}

TEST_F(ItemCameraPassTest, RequestWhileRenderSourcesExist) {
    RenderNodeProducer producer;
    RenderNodeProducer_Register(&producer);
    // Mode 1 ignores the setting of 9 and asks for 5. Other modes use the setting, raised to 1
    // when it is 0 or negative.
    const struct {
        int32_t mode;
        int32_t countSetting;
        uint32_t count;
    } cases[] = {{1, 9, 5}, {0, 9, 9}, {0, 0, 1}, {0, -3, 1}};
    for (const auto& c : cases) {
        Trace trace;
        g_trace = &trace;
        pass.services = &kTraceServices;
        pass.mode = c.mode;
        pass.countSetting = c.countSetting;
        // Makes the step look the buffer up, which adds the lookup before the request.
        pass.keepBuffersFlag = 1;
        pass.extentA = {1, 2, 0};
        pass.extentB = {2, 2, 0};  // summed (3, 4, 0): length 5
        ItemRegistry_RenderForCamera(&pass);
        EXPECT_EQ(trace.steps, (std::vector<std::string>{"camera", "lookup", "request", "notify", "queue"}));
        EXPECT_EQ(trace.request.count, c.count) << c.mode << " " << c.countSetting;
        EXPECT_FLOAT_EQ(trace.request.scale, 0.2f);
        EXPECT_EQ(trace.request.matrix.m[5], 1.0f);
        // Each round has its own trace, so the result has to come from this round's request.
        EXPECT_EQ(pass.requestResult, &trace.request);
    }
    // The producer is a local and the list of producers is global. Left registered, it would
    // dangle and make later passes send requests.
    RenderNodeProducer_Unregister(&producer);
}

int g_released = 0;

TEST_F(ItemCameraPassTest, AnUpdateGivesTheBuffersBackThenPreparesTheNodes) {
    // Only releaseBuffer is set. A producer is registered, so the request step is entered as well
    // and has to cope with null callbacks.
    static const ItemPassServices kReleasing{
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, [](void*) { ++g_released; }};
    RenderNodeSourceRef source;
    RenderNodeProducer producer;
    // Static, because the gather lambda cannot capture and still become a function pointer.
    static RenderNodeSourceRef* s_source = &source;
    producer.gather = [](RenderNodeProducer* self, LabeledArray<RenderNode>* nodes,
                         const CameraCullingSnapshot*) {
        for (int i = 0; i < 3; ++i) LabeledArray_PushBack(*nodes, RenderNode{s_source, 1, 1, 0, self});
    };
    RenderNodeProducer_Register(&producer);
    RenderFrameScratch scratch;
    RenderFrameScratch_Init(&scratch);
    int a = 0, b = 0;
    g_released = 0;
    pass.services = &kReleasing;
    pass.buffers[0] = &a;
    pass.buffers[1] = &b;
    pass.updateFlag = 1;
    pass.releaseBeforeUpdate = 1;
    pass.scratch = &scratch;
    ItemRegistry_RenderForCamera(&pass);
    // The step releases again at its end, but by then the slots are null, so the count stays at
    // two.
    EXPECT_EQ(g_released, 2);  // once each, before the update
    EXPECT_EQ(pass.buffers[0], nullptr);
    RenderFrameScratch_ReleaseBuffers(&scratch);
    // Three nodes mean that the producer's gather ran exactly once.
    EXPECT_EQ(scratch.nodes.count, 3u);
    RenderFrameScratch_Destroy(&scratch);
    RenderNodeProducer_Unregister(&producer);
}

}  // namespace
}  // namespace orrery
