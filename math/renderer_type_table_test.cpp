/*
 * Exercises the renderer type table against the real transform-change service, with one renderer
 * on an entity whose single transform is node 0 of a one-node tree. The table's callbacks and the
 * two hooks are plain functions, so they reach the running fixture through g_calls and g_nodes,
 * which SetUp points at its members. A test registers types, sets change and interest bits on the
 * node by hand, calls the table and then reads what the callbacks recorded. The scheduler hook
 * notes the batch names and passes the requests on, so batches really run.
 */
#include "math/renderer_type_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <map>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/entities/game_entity.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// SetUp puts this class in TransformClassRange and in the entity's component entry; the two must
// agree for the table to find the transform.
constexpr uint32_t kTransformClass = 900;

// A one-node hierarchy with its masks.
struct OneNodeTree {
    // The tree points at this object's own members, so a copy would still refer to the masks of
    // the original; keep it in place.
    OneNodeTree() {
        tree.subtreeSizes = &size;
        tree.changedMasks = &changed;
        tree.interestMasks = &interest;
    }
    TransformTree tree{};
    uint32_t size = 1;
    uint64_t changed = 0;
    uint64_t interest = 0;
};

std::map<Component*, TransformNodeRef>* g_nodes;
// An unknown transform gets a default entry from operator[], that is a null hierarchy, not an
// error.
TransformNodeRef NodeOf(Component* transform) { return (*g_nodes)[transform]; }

// Process and Finish may write here from jobs without a lock; the tests read the results after the
// table call has returned, when the batch is complete.
struct Calls {
    std::vector<RendererUpdateRecord*> created;
    std::vector<std::pair<RendererUpdateRecord*, JobFence>> afterSchedule;
    // Entries are copied, one inner vector per call, so that they can be checked after the call.
    std::vector<std::vector<ChangedTransformEntry>> processed;
    int finished = 0;
    std::vector<std::string> scheduledNames;
    JobFence batchFence{};
    bool batchDoneOnReturn = false;
};
Calls* g_calls;

// The payload of 7 and the two zeros are markers: any other value found later was written by the
// table. The records stay owned by the test, and TearDown deletes them.
RendererUpdateRecord* CreateBatch(void*) {
    auto* r = new RendererUpdateRecord{7, 0, 0};
    g_calls->created.push_back(r);
    return r;
}
// Goes through CreateBatch, so calls.created counts batch and single records together.
RendererUpdateRecord* CreateSingle(void*, RendererComponent*) { return CreateBatch(nullptr); }
void After(RendererUpdateRecord* record, JobFence fence) {
    g_calls->afterSchedule.emplace_back(record, fence);
}
void Process(void*, ChangedTransformEntry* entries, uint64_t count) {
    g_calls->processed.emplace_back(entries, entries + count);
}
void Finish(void*) { ++g_calls->finished; }

void RecordingScheduler(TransformChangeService* service, TransformJobRequest* requests, uint64_t count,
                        uint64_t unionMask, JobFence* batch) {
    // Names are noted before the call and the fence after it, because the real scheduler is what
    // fills *batch.
    for (uint64_t i = 0; i < count; ++i) g_calls->scheduledNames.push_back(requests[i].name);
    TransformChangeJobs_Schedule(service, requests, count, unionMask, batch);
    g_calls->batchFence = *batch;
}

class RendererTypeTableTest : public ::testing::Test {
protected:
    // The service is reset and both hooks are installed before the table is created, so each test
    // starts with no interest bits taken and its first registered type gets bit 0.
    void SetUp() override {
        g_calls = &calls;
        g_nodes = &nodes;
        service = TransformChangeService_Get();
        TransformChangeService_Reset(service);
        nodeHooks.emplace(g_transformComponentNode, TransformNodeHooks{NodeOf});
        TransformClassRange = {kTransformClass, 1};
        scheduler.emplace(g_rendererTypeTableScheduleJobs, RendererJobSchedulerHooks{RecordingScheduler});
        RendererTypeTable_Create();
        table = g_rendererTypeTable;
        entity.components.count = 0;
        LabeledArray_PushBack(entity.components, ComponentEntry{kTransformClass, &transform});
        nodes[&transform] = {&node.tree, 0};
        renderer.owner = &entity;
    }
    // Held as optionals so that SetUp can install the hooks and TearDown can remove them at a
    // chosen point, after the table is gone.
    std::optional<ScopedHooks<TransformNodeHooks>> nodeHooks;
    std::optional<ScopedHooks<RendererJobSchedulerHooks>> scheduler;
    void TearDown() override {
        RendererTypeTable_Destroy();
        // Destroying the table must hand back the interest bits its types claimed; a bit still set
        // here would be a leak into the next test.
        EXPECT_EQ(service->allocationMask, 0u);
        scheduler.reset();
        nodeHooks.reset();
        TransformClassRange = {0, 0};
        for (RendererUpdateRecord* r : calls.created) delete r;
        TransformChangeService_Reset(service);
    }
    // Passing nullptr for single registers a type that cannot be refreshed on the spot.
    void Register(uint32_t type, uint64_t extra, CreateSingleRecordFn single = CreateSingle) {
        RendererTypeTable_RegisterType(table, type, extra, Process, Finish, CreateBatch, single, After);
    }

    Calls calls;
    std::map<Component*, TransformNodeRef> nodes;
    TransformChangeService* service = nullptr;
    RendererTypeTable* table = nullptr;
    GameEntity entity{300};
    Component transform{300};
    RendererComponent renderer{300};
    OneNodeTree node;
};

TEST_F(RendererTypeTableTest, SchedulesOnlyTheTypeWhoseMaskMeetsTheChanges) {
    // Type 2 takes bit 0 and adds the extra 0x100, so its mask is 0x101; type 5 takes bit 1 and
    // has mask 0x2. The table's interestMask gathers just the own bits, 0x1 | 0x2 = 0x3, without
    // the extra one.
    Register(2, 0x100);
    Register(5, 0);
    const RendererTypeSlot& two = table->slots[2];
    const RendererTypeSlot& five = table->slots[5];
    EXPECT_EQ(two.bit, 0);
    EXPECT_EQ(two.mask, 0x101u);
    EXPECT_EQ(five.bit, 1);
    EXPECT_EQ(five.mask, 0x2u);
    EXPECT_EQ(table->interestMask, 0x3u);
    EXPECT_TRUE(ShortString_EqualsCStr(service->bitNames[1], kRendererTypeNames[5]));

    table->frameIndex = 42;
    // 0x2 meets the mask of type 5 and misses 0x101 of type 2, so one record is expected. The
    // tree's summary has to carry the same bit as the node before the hierarchy is queued.
    node.changed = 0x2;
    node.tree.changedSummary = 0x2;
    TransformHierarchy_QueueChanged(service, &node.tree);
    RendererUpdateContext context{nullptr};
    RendererTypeTable_ScheduleUpdates(table, &context);

    ASSERT_EQ(calls.created.size(), 1u);
    // CreateBatch left both fields at 0, so the 42 and the type bit were stamped by the table
    // after the callback.
    EXPECT_EQ(calls.created[0]->frameIndex, 42u);
    EXPECT_EQ(calls.created[0]->typeBit, uint64_t{1} << five.bit);
    EXPECT_EQ(calls.scheduledNames, (std::vector<std::string>{kRendererTypeNames[5]}));
    ASSERT_EQ(calls.afterSchedule.size(), 1u);
    EXPECT_EQ(calls.afterSchedule[0].first, calls.created[0]);
    EXPECT_NE(calls.afterSchedule[0].second.job, nullptr);
    EXPECT_TRUE(JobFence_IsComplete(calls.batchFence));  // waited for before returning
    ASSERT_EQ(calls.processed.size(), 1u);
    ASSERT_EQ(calls.processed[0].size(), 1u);
    EXPECT_EQ(calls.processed[0][0].bits, 0x2u);
    EXPECT_EQ(calls.finished, 1);
    // The delivered bit has been cleared from the node, so the same change is not reported twice.
    EXPECT_EQ(node.changed, 0u);
}

TEST_F(RendererTypeTableTest, NothingIsScheduledWithoutTypesOrPendingHierarchies) {
    RendererUpdateContext context{nullptr};
    // With every change bit set, a missing type and then a missing pending hierarchy are the sole
    // reasons left for doing nothing.
    service->changedSinceSchedule = ~uint64_t{0};
    service->pendingHierarchies = 1;
    RendererTypeTable_ScheduleUpdates(table, &context);  // no registered type
    Register(3, 0);
    service->pendingHierarchies = 0;
    RendererTypeTable_ScheduleUpdates(table, &context);  // nothing pending
    EXPECT_TRUE(calls.created.empty());
    EXPECT_TRUE(calls.scheduledNames.empty());
}

TEST_F(RendererTypeTableTest, NoFreeInterestBitLogsAndLeavesTheTypeWithoutABit) {
    LogCapture capture;
    // All 64 bits are marked as taken, so the type keeps bit -1 and its mask holds just the extra
    // 0x30. It still counts as registered.
    service->allocationMask = ~uint64_t{0};
    Register(4, 0x30);
    EXPECT_TRUE(capture.Contains("64"));
    EXPECT_EQ(table->slots[4].bit, -1);
    EXPECT_EQ(table->slots[4].mask, 0x30u);
    EXPECT_EQ(table->slots[4].registered, 1);
    // The node watches every bit and has no change, yet the renderer gets a record: a type without
    // its own bit is not taken for current. Its typeBit is 0.
    node.interest = ~uint64_t{0};
    RendererUpdateContext context{nullptr};
    renderer.rendererFlags = 4;
    RendererTypeTable_Register(table, &renderer, &context);
    ASSERT_EQ(calls.created.size(), 1u);
    EXPECT_EQ(calls.created[0]->typeBit, 0u);
    // The bits were set by hand and belong to no type, so they are cleared here for the check in
    // TearDown.
    service->allocationMask = 0;
}

TEST_F(RendererTypeTableTest, RegisterSkipsCurrentRenderersAndRefreshesChangedOnes) {
    Register(6, 0x40);
    const uint64_t own = uint64_t{1} << table->slots[6].bit;
    renderer.rendererFlags = 0xC0 | 6;  // only the low 6 bits name the type
    // Current means that the node already watches the type's own bit and no bit of the type's mask
    // has changed.
    node.interest = own;
    RendererUpdateContext context{nullptr};
    RendererTypeTable_Register(table, &renderer, &context);
    EXPECT_TRUE(calls.created.empty());  // already current

    // 0x40 lies in the type's mask and 0x8000 does not. The entry carries 0x40 plus the type's own
    // bit, and 0x8000 stays on the node for whoever watches it.
    node.changed = 0x40 | 0x8000;
    renderer.sceneListIndex = -1;
    RendererTypeTable_Register(table, &renderer, &context);
    ASSERT_EQ(calls.created.size(), 1u);
    // CreateSingle returned 7, so the table has overwritten the payload for this renderer with
    // scene index -1.
    EXPECT_EQ(calls.created[0]->payload, 0u);
    ASSERT_EQ(calls.processed.size(), 1u);
    EXPECT_EQ(calls.processed[0][0].bits, 0x40u | own);
    EXPECT_EQ(node.changed, 0x8000u);
    EXPECT_EQ(calls.finished, 1);
    ASSERT_EQ(calls.afterSchedule.size(), 1u);
    // The refresh ran on the spot, so the callback gets a fence without a job.
    EXPECT_EQ(calls.afterSchedule[0].second.job, nullptr);

    Register(8, 0, nullptr);
    renderer.rendererFlags = 8;
    RendererTypeTable_Register(table, &renderer, &context);
    EXPECT_EQ(calls.created.size(), 1u);  // no single-record callback: nothing
}

TEST_F(RendererTypeTableTest, TypesFromTwentyOnAreRefused) {
    LogCapture capture;
    // 20 fits in the 6 type bits but is one past the last slot, 19. Each of the two refused calls
    // logs one message.
    renderer.rendererFlags = 20;
    RendererUpdateContext context{nullptr};
    RendererTypeTable_Register(table, &renderer, &context);
    RendererTypeTable_RegisterTypeDefault(table, 33, 0, Process);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(calls.created.empty());
}

TEST_F(RendererTypeTableTest, MarkDirtySetsOnlyBitsTheNodeAndSomeTypeWatch) {
    Register(1, 0);
    Register(9, 0);
    // The types own bits 0 and 1, so 0x3 & 0x401 leaves 0x1. That bit must reach the node, the
    // tree's summary and the service, and the hierarchy is queued.
    node.interest = 0x1 | 0x400;  // bit 0 belongs to type 1; bit 10 to nobody
    RendererTypeTable_MarkTransformDirty(table, &renderer);
    EXPECT_EQ(node.changed, 0x1u);
    EXPECT_EQ(node.tree.changedSummary, 0x1u);
    EXPECT_EQ(service->pendingHierarchies, 1u);
    EXPECT_EQ(service->changedSinceSchedule, 0x1u);
}

TEST_F(RendererTypeTableTest, DefaultCallbacksMakeHeaderRecordsAndFixedSlotRunsSlotSeven) {
    RendererTypeTable_RegisterTypeDefault(table, kRendererFixedSlot, 0, Process);
    // Taken after registration, so the comparison covers the records of the run alone.
    const MemoryLabelStats before = AllocatorHub_LabelStats(kRendererRecordLabel);
    node.changed = uint64_t{1} << table->slots[kRendererFixedSlot].bit;
    node.tree.changedSummary = node.changed;
    TransformHierarchy_QueueChanged(service, &node.tree);
    int payload = 0;
    RendererUpdateContext context{&payload};
    RendererTypeTable_ScheduleFixedSlot(table, &context);
    ASSERT_EQ(calls.processed.size(), 1u);
    EXPECT_EQ(calls.processed[0].size(), 1u);
    EXPECT_EQ(AllocatorHub_LabelStats(kRendererRecordLabel).blocks, before.blocks);  // freed by finish
}

TEST_F(RendererTypeTableTest, BoundsAreBroughtUpToDateAndSettingThemMarksTheTransformDirty) {
    Register(2, 0);
    renderer.rendererFlags = 2;
    const uint64_t own = uint64_t{1} << table->slots[2].bit;
    node.interest = own;
    const float values[6] = {1, 2, 3, 0.5f, 0.5f, 0.5f};
    // Nothing has changed yet and the node watches the type's bit, so this call needs no refresh;
    // the one record counted below comes from the read.
    ASSERT_TRUE(RendererComponent_SetBounds(&renderer, 1, values));
    EXPECT_EQ(std::vector<float>(renderer.bounds[1], renderer.bounds[1] + 6),
              std::vector<float>(values, values + 6));
    EXPECT_EQ(node.changed & own, own);  // marked dirty

    float out[6] = {};
    ASSERT_TRUE(RendererComponent_GetBounds(&renderer, 1, out));
    EXPECT_EQ(std::vector<float>(out, out + 6), std::vector<float>(values, values + 6));
    EXPECT_EQ(calls.created.size(), 1u);  // the dirty renderer was refreshed before the read

    // The nearest values on either side of the valid blocks 0 and 1.
    for (int32_t block : {-1, 2}) EXPECT_FALSE(RendererComponent_GetBounds(&renderer, block, out)) << block;

    // Without a hierarchy: one error naming the renderer, nothing read or written.
    renderer.instanceId = 4242;
    // NodeOf now returns a null hierarchy for the same transform, which makes both calls fail with
    // one error each.
    nodes[&transform] = {nullptr, 0};
    LogCapture capture;
    float untouched[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(RendererComponent_GetBounds(&renderer, 0, untouched));
    EXPECT_EQ(untouched[0], 9.0f);
    const float other[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(RendererComponent_SetBounds(&renderer, 1, other));
    EXPECT_EQ(renderer.bounds[1][0], 1.0f);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Contains("4242"));
    renderer.instanceId = 0;
}

}  // namespace
}  // namespace orrery
