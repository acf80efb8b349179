// Many components over the worker pool: every component's entries land in
// its own stretch of the per-entry arrays, whatever order the gather jobs
// finish in (the offsets come from one atomic total).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "render/loop/sphere_entry_export.h"
#include "render/probes/probe_test_support.h"
#include "scripting/runtime/script_runtime.h"
#include "services/jobs/job_system.h"

namespace orrery {
namespace {

// Cleared before each round, so a round in which the method is never called fails as well.
bool g_consistent = false;
uint32_t g_components = 0;

ScriptObject* Check(ScriptObject*, void** arguments) {
    const auto* b = static_cast<const SphereEntryExport*>(arguments[1]);
    g_components = b->componentCount;
    std::set<uint32_t> starts;
    bool ok = true;
    uint64_t total = 0;
    for (uint32_t i = 0; i < b->componentCount; ++i) {
        const uint32_t first = b->firstEntries[i], count = b->entryCounts[i];
        total += count;
        // Each component here has at least one entry, so two equal starts would mean overlapping
        // stretches; insert reports a repeated start through second.
        ok = ok && starts.insert(first).second && first + count <= b->entryCount;
        // Entry k of component i holds a = its id, b = k.
        for (uint32_t k = 0; k < count; ++k)
            ok = ok && b->entryA[first + k] == static_cast<float>(b->instanceIds[i]) &&
                 b->entryB[first + k] == static_cast<float>(k);
    }
    // Together with the checks on each entry, equal totals show that the stretches fill the arrays
    // exactly.
    g_consistent = ok && total == b->entryCount;
    return nullptr;
}

TEST(SphereEntryExportThreads, GatherJobsWriteDisjointStretches) {
    // Without workers the jobs would run one after another on this thread, and the test would
    // prove nothing about concurrent writes.
    ASSERT_GT(JobSystem_WorkerCount(JobSystem_Global()), 0u);
    testing::PlacedProbe place(0);
    IdentityTables_Init();
    const ClassRecord saved = *SphereEntryComponent_Class();
    SphereEntryComponent_Class()->classIndex = 200;
    SphereEntryComponent_Class()->descendantCount = 1;
    StandInRuntime runtime;
    ScriptClass* klass = runtime.DefineClass("Engine", "Rendering", "SphereExportThreads", nullptr);
    SphereEntryExport_SetMethod(runtime.AddMethod(klass, "Check", &Check));
    ScriptObject* target = runtime.Keep(runtime.NewObject(klass));

    // Enough for 12 gather jobs, (3000 + 255) / 256, or one more than the number of workers if
    // that is less.
    constexpr uint32_t kCount = 3000;
    std::vector<std::unique_ptr<SphereEntryComponent>> components;
    std::vector<std::vector<SphereEntry>> entries(kCount);
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < kCount; ++i) {
        components.push_back(std::make_unique<SphereEntryComponent>(310));
        SphereEntryComponent* c = components.back().get();
        c->owner = &place.entity;
        Object_SetTypeIndexFromClass(c);
        Object_RegisterNewInstance(c);
        // Between 1 and 11 entries each: uneven stretches, and none empty, so no component is
        // rejected for lack of entries.
        for (uint32_t k = 0; k < 1 + i % 11; ++k)
            entries[i].push_back({static_cast<float>(c->instanceId), static_cast<float>(k), 1});
        c->entries = entries[i].data();
        c->entryCount = static_cast<uint32_t>(entries[i].size());
        ids.push_back(c->instanceId);
    }
    // Timing can differ between rounds, and with it the offsets; the check accepts any placement
    // that is consistent.
    for (int round = 0; round < 4; ++round) {
        g_consistent = false;
        SphereEntryBatch_Export(nullptr, {ids.data(), kCount}, target, nullptr);
        EXPECT_TRUE(g_consistent);
        EXPECT_EQ(g_components, kCount);
    }
    // The export keeps the method pointer in a global, which must not outlast the local runtime
    // the method was added to.
    SphereEntryExport_SetMethod(nullptr);
    *SphereEntryComponent_Class() = saved;
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
