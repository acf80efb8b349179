#include "render/loop/sphere_entry_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/probes/probe_test_support.h"
#include "scripting/runtime/script_runtime.h"
#include "services/jobs/job_system.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using testing::PlacedProbe;

// ends holds the exclusive end of each expected range, so its size is also the expected number of
// jobs.
struct RangeCase {
    uint32_t count;
    uint32_t workers;
    std::vector<uint32_t> ends;
};

class SphereEntryRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SphereEntryRanges, SplitOverSixteenSixteenFixedPoint) {
    const RangeCase& c = GetParam();
    JobRange ranges[kMaxJobRanges];
    const uint32_t n =
        SphereEntryBatch_SplitRanges(ranges, c.count, SphereEntryBatch_ResolveJobCount(c.count, c.workers));
    ASSERT_EQ(n, c.ends.size());
    uint32_t start = 0;
    for (uint32_t k = 0; k < n; ++k) {
        // Each range must start where the one before it ended, which rules out gaps and overlaps.
        EXPECT_EQ(ranges[k].start, start) << k;
        EXPECT_EQ(ranges[k].start + ranges[k].count, c.ends[k]) << k;
        start = c.ends[k];
    }
}

// The cases reach the different limits on the job count: 1000 ids with 2 workers stop at 2 * 2 + 2
// = 6 jobs, 300 ids make 3 blocks of up to 128, no workers means one job, 2 ids fill a single
// block, and 5000 ids hit the cap of 16. There the exact share is 312.5, so the ends alternate
// between rounded and whole values.
INSTANTIATE_TEST_SUITE_P(Cases, SphereEntryRanges,
                         ::testing::Values(RangeCase{1000, 2, {166, 333, 499, 666, 833, 1000}},
                                           RangeCase{300, 4, {100, 200, 300}}, RangeCase{10, 0, {10}},
                                           RangeCase{2, 8, {2}},
                                           RangeCase{5000,
                                                     8,
                                                     {312, 625, 937, 1250, 1562, 1875, 2187, 2500, 2812, 3125,
                                                      3437, 3750, 4062, 4375, 4687, 5000}}));

// What the managed side was handed, copied out during the call.
struct Received {
    int calls = 0;
    std::vector<int32_t> ids, rejected;
    std::vector<float> radii, entryA;
    std::vector<uint32_t> first, counts;
    std::vector<uint16_t> sums;
    uint32_t entries = 0;
};
// Receive is a plain function with no context argument, so its results go through a global; SetUp
// clears it so that calls do not add up across tests.
Received g_received;

ScriptObject* Receive(ScriptObject*, void** arguments) {
    const auto* b = static_cast<const SphereEntryExport*>(arguments[1]);
    Received& r = g_received;
    ++r.calls;
    r.ids.assign(b->instanceIds, b->instanceIds + b->componentCount);
    r.rejected.assign(b->rejectedIds, b->rejectedIds + b->rejectedCount);
    r.radii.assign(b->worldRadii, b->worldRadii + b->componentCount);
    r.first.assign(b->firstEntries, b->firstEntries + b->componentCount);
    r.counts.assign(b->entryCounts, b->entryCounts + b->componentCount);
    r.sums.assign(b->weightSums, b->weightSums + b->componentCount);
    r.entryA.assign(b->entryA, b->entryA + b->entryCount);
    r.entries = b->entryCount;
    return nullptr;
}

class SphereEntryExportTest : public testing::TransformClassFixture {
protected:
    void SetUp() override {
        TransformClassFixture::SetUp();
        IdentityTables_Init();
        // The class record is shared by the whole process. It is saved before the index and count
        // below are changed, and TearDown writes it back.
        savedClass = *SphereEntryComponent_Class();
        // The resolve job accepts class indices from 200 up to, but not including, 200 +
        // descendantCount, so here only index 200 passes.
        SphereEntryComponent_Class()->classIndex = 200;
        SphereEntryComponent_Class()->descendantCount = 1;
        g_received = {};
        klass = runtime.DefineClass("Engine", "Rendering", "SphereExport", nullptr);
        SphereEntryExport_SetMethod(runtime.AddMethod(klass, "Receive", &Receive));
        target = runtime.NewObject(klass);
        runtime.Keep(target);
    }
    void TearDown() override {
        SphereEntryExport_SetMethod(nullptr);
        *SphereEntryComponent_Class() = savedClass;
        // Components go before the owners they point to, and before the identity tables they were
        // registered in are shut down.
        components.clear();
        owners.clear();
        IdentityTables_Shutdown();
        TransformClassFixture::TearDown();
    }
    // A component with `entries` entries on an active entity at x.
    SphereEntryComponent* Add(uint32_t entryCount, float x = 0) {
        owners.push_back(std::make_unique<PlacedProbe>(x));
        owners.back()->entity.activeSelf = 1;
        components.push_back(std::make_unique<SphereEntryComponent>(310));
        SphereEntryComponent* c = components.back().get();
        GameEntity_AddComponent(&owners.back()->entity, c);
        // This relies on SetUp having given the class its index; the resolve job compares the
        // object's class index with that record.
        Object_SetTypeIndexFromClass(c);
        Object_RegisterNewInstance(c);
        c->radius = 1.0f;
        entryStore.emplace_back();
        // Entry k has a = k and weight k + 1, so n entries have a weight sum of n(n + 1) / 2.
        for (uint32_t k = 0; k < entryCount; ++k)
            entryStore.back().push_back({static_cast<float>(k), 0.0f, static_cast<uint16_t>(k + 1)});
        // Taken only after the last push_back, which may move the buffer. Later calls can grow
        // entryStore itself, but moving the inner vectors keeps their buffers, so earlier pointers
        // stay good.
        c->entries = entryStore.back().data();
        c->entryCount = entryCount;
        return c;
    }
    ClassRecord savedClass{};
    StandInRuntime runtime;
    ScriptClass* klass = nullptr;
    ScriptObject* target = nullptr;
    std::vector<std::unique_ptr<PlacedProbe>> owners;
    std::vector<std::unique_ptr<SphereEntryComponent>> components;
    std::vector<std::vector<SphereEntry>> entryStore;
};

TEST_F(SphereEntryExportTest, GathersKeptComponentsAndReportsTheRejectedIds) {
    SphereEntryComponent* many = Add(12);  // more than 8 entries
    SphereEntryComponent* scaled = Add(2);
    owners.back()->local.scale = {1, -3, 2, 0};
    SphereEntryComponent* empty = Add(0);
    SphereEntryComponent* off = Add(1);
    off->disabled = 1;
    GameEntity foreign(310);
    Object_RegisterNewInstance(&foreign);
    // Copied here because the expected list is built after the entity has been unregistered.
    const int32_t foreignId = foreign.instanceId;
    // Two ids can be kept. The other five are an id without an object, a component with no
    // entries, a disabled one, the id 0 and an object of another class.
    const int32_t ids[] = {many->instanceId, -424242, scaled->instanceId, empty->instanceId,
                           off->instanceId,  0,       foreign.instanceId};
    SphereEntryBatch_Export(nullptr, {ids, 7}, target, nullptr);
    Object_UnregisterInstance(&foreign);
    ASSERT_EQ(g_received.calls, 1);
    ASSERT_EQ(g_received.ids.size(), 2u);
    EXPECT_EQ(g_received.entries, 14u);
    ASSERT_EQ(g_received.entryA.size(), 14u);
    std::vector<int32_t> rejected = g_received.rejected;
    // The filter pulls slots in from the end, so the rejected ids arrive as -424242, foreign, 0,
    // off, empty rather than in the order requested. Sorting both lists leaves that order out of
    // the test.
    std::sort(rejected.begin(), rejected.end());
    std::vector<int32_t> expected = {-424242, 0, empty->instanceId, off->instanceId, foreignId};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rejected, expected);
    for (size_t i = 0; i < 2; ++i) {
        const bool isMany = g_received.ids[i] == many->instanceId;
        EXPECT_EQ(g_received.counts[i], isMany ? 12u : 2u);
        // The second component's owner is scaled by (1, -3, 2), so its radius of 1 becomes 3.
        EXPECT_FLOAT_EQ(g_received.radii[i], isMany ? 1.0f : 3.0f);
        // Weights 1 to 12 add up to 78, and 1 + 2 to 3.
        EXPECT_EQ(g_received.sums[i], isMany ? 78u : 3u);
        // Each component's entries sit at its offset.
        EXPECT_EQ(g_received.entryA[g_received.first[i] + 1], 1.0f);
    }
}

TEST_F(SphereEntryExportTest, NothingForANullTargetOrNoIdsAndOneCallWhenAllAreRejected) {
    SphereEntryComponent* off = Add(1);
    off->disabled = 1;
    const int32_t ids[] = {off->instanceId};
    SphereEntryBatch_Export(nullptr, {ids, 1}, nullptr, nullptr);
    SphereEntryBatch_Export(nullptr, {ids, 0}, target, nullptr);
    {
        LogCapture log;  // a count without a list is reported
        SphereEntryBatch_Export(nullptr, {nullptr, 4}, target, nullptr);
        EXPECT_TRUE(log.Contains("no id list was given for a non-zero count"));
    }
    EXPECT_EQ(g_received.calls, 0);
    // A valid request whose components are all rejected still makes the call, with no components
    // and the one rejected id.
    SphereEntryBatch_Export(nullptr, {ids, 1}, target, nullptr);
    EXPECT_EQ(g_received.calls, 1);
    EXPECT_TRUE(g_received.ids.empty());
    EXPECT_EQ(g_received.rejected, (std::vector<int32_t>{off->instanceId}));
}

}  // namespace
}  // namespace orrery
