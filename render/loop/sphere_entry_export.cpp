/*
 * Turns a list of component ids into flat arrays and passes them to one managed method, in two
 * parallel passes with a serial step between them. The first pass fills one pointer slot per id,
 * the serial step squeezes out the slots that cannot take part and sizes the arrays, and the
 * second pass fills those arrays. Both passes use the same range array, so the first has to finish
 * before the second's ranges are written. The kept components need not come out in the order of
 * the ids.
 */
#include "render/loop/sphere_entry_export.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "render/loop/render_queue_utils.h"
#include "services/jobs/job_system.h"
#include "services/logging/log_report.h"

namespace orrery {

// With no table set, the gather job exports 0 for each component. Gather jobs read both globals
// without a lock, so they must not change during an export.
const uint8_t* g_sphereEntryTableValues = nullptr;
uint32_t g_sphereEntryTableCount = 0;

namespace {

ScriptMethod* g_method = nullptr;

struct ResolveData {
    const int32_t* ids;
    SphereEntryComponent** components;
    const JobRange* ranges;
};

// By the time this is built the component slots have been filtered, so the job dereferences them
// without a null test.
struct GatherData {
    SphereEntryComponent* const* components;
    const JobRange* ranges;
    SphereEntryExport* out;
    // While the jobs run this is the next free place in the per-entry arrays; afterwards it is the
    // number of entries written.
    std::atomic<uint32_t> total{0};
};

void SphereEntryBatch_ResolveJob(void* record, uint32_t job) {
    auto* d = static_cast<ResolveData*>(record);
    const ClassRecord* family = SphereEntryComponent_Class();
    const JobRange& r = d->ranges[job];
    for (uint32_t i = r.start; i < r.start + static_cast<uint32_t>(r.count); ++i) {
        EngineObject* object = InstanceIdMap_Lookup(&d->ids[i]);
        // The subtraction is unsigned, so one comparison tests both ends of the family's index
        // range: with a family at 200 and a count of 1, index 199 wraps to a huge number and
        // fails, 200 gives 0 and passes, 201 gives 1 and fails. A count of 0 is raised to 1 so
        // that the class itself still matches.
        const bool inFamily = object != nullptr && Object_ClassIndex(object) - family->classIndex <
                                                       std::max<uint32_t>(family->descendantCount, 1u);
        d->components[i] = inFamily ? dynamic_cast<SphereEntryComponent*>(object) : nullptr;
    }
}

void SphereEntryBatch_GatherJob(void* record, uint32_t job) {
    auto* d = static_cast<GatherData*>(record);
    SphereEntryExport& out = *d->out;
    const JobRange& r = d->ranges[job];
    for (uint32_t i = r.start; i < r.start + static_cast<uint32_t>(r.count); ++i) {
        const SphereEntryComponent* c = d->components[i];
        const TransformComponent* t = c->owner != nullptr ? GameEntity_TransformComponent(c->owner) : nullptr;
        const uint32_t e = c->entryCount;
        // Relaxed order is enough: the addition only has to hand out stretches that do not
        // overlap. Which component gets which stretch depends on timing, so firstEntries need not
        // rise with i.
        const uint32_t offset = d->total.fetch_add(e, std::memory_order_relaxed);
        out.instanceIds[i] = c->instanceId;
        out.firstEntries[i] = offset;
        out.entryCounts[i] = e;
        out.values[i] = c->value;
        Float4 world{c->localPosition[0], c->localPosition[1], c->localPosition[2], 1.0f};
        float scale = 1.0f;
        if (t != nullptr && t->transform.tree != nullptr) {
            TransformTree_TransformPoint(&world, t->transform, world);
            Float4 s{};
            TransformTree_WorldScale(&s, t->transform);
            // The largest axis by size scales the radius, so mirrored or uneven scales still give
            // a positive factor: (1, -3, 2) gives 3. Without a transform tree the position stays
            // local and the factor 1.
            scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        }
        out.worldPositions[i * 3 + 0] = world.x;
        out.worldPositions[i * 3 + 1] = world.y;
        out.worldPositions[i * 3 + 2] = world.z;
        out.worldRadii[i] = c->radius * scale;
        out.byteValues[i] = c->byteValue;
        out.tableValues[i] =
            c->tableIndex != 0 && c->tableIndex < g_sphereEntryTableCount && g_sphereEntryTableValues
                ? g_sphereEntryTableValues[c->tableIndex]
                : 0;
        // The sum is kept to 16 bits and wraps: weights 40000 and 30000 give 4464.
        uint16_t sum = 0;
        for (uint32_t k = 0; k < e; ++k) {
            const SphereEntry& entry = c->entries[k];
            sum = static_cast<uint16_t>(sum + entry.weight);
            out.entryWeights[offset + k] = entry.weight;
            out.entryA[offset + k] = entry.a;
            out.entryB[offset + k] = entry.b;
        }
        out.weightSums[i] = sum;
    }
}

// The null tests come first because the later ones read through the component and its owner.
bool Rejected(SphereEntryComponent* c) {
    return c == nullptr || c->owner == nullptr || !GameEntity_IsActiveCached(c->owner) ||
           !Component_IsSwitchedOn(c) || c->entryCount == 0 || c->disabled != 0;
}

// The job data and ranges live on the caller's stack, so this must not return before the last job
// is done. A single job, or a pool without workers, runs on the calling thread.
void RunJobs(JobItemFunction job, void* data, uint32_t count) {
    JobSystem* system = JobSystem_Global();
    if (JobSystem_WorkerCount(system) == 0 || count == 1) {
        for (uint32_t i = 0; i < count; ++i) job(data, i);
        return;
    }
    JobSystem_ScheduleParallel(system, job, data, count, nullptr);
    JobSystem_WaitIdle(system);
}

}  // namespace

ORRERY_ENGINE_CLASS(SphereEntryComponent, BaseComponent_Class(), 3034, kClassStored)

void SphereEntryExport_SetMethod(ScriptMethod* method) { g_method = method; }

// One job per 128 ids started, at most two per worker plus two, and at most 16. For 300 ids and 4
// workers that is min(3, 10, 16) = 3. The result is at least 1, even for a count of 0.
uint32_t SphereEntryBatch_ResolveJobCount(uint32_t count, uint32_t workers) {
    if (workers == 0) return 1;
    const uint32_t j = std::min({(count + 127) / 128, 2 * workers + 2, 16u});
    return std::max(1u, std::min(j, count));
}

uint32_t SphereEntryBatch_SplitRanges(JobRange* out, uint32_t count, uint32_t jobs) {
    jobs = std::clamp(jobs, 1u, 16u);
    const uint64_t step = static_cast<uint64_t>(count) * 65536u / jobs;
    uint32_t start = 0;
    for (uint32_t k = 0; k < jobs; ++k) {
        // The step is already rounded down, so an end can fall one short of the exact share: 1000
        // items in 6 jobs have a step of 10922666, and the third end is 499, not 500. The last job
        // ends at count itself, so no item is lost to rounding.
        const uint32_t end = k + 1 == jobs ? count : static_cast<uint32_t>((k + 1) * step / 65536u);
        out[k] = {start, static_cast<int32_t>(end - start), jobs};
        start = end;
    }
    return jobs;
}

void SphereEntryBatch_Export(const void* /*settings*/, SphereEntryIds ids, ScriptObject* target,
                             ScriptObject* extra) {
    if (target == nullptr || ids.count == 0) return;
    if (ids.ids == nullptr) {
        LogReport_Simple("Sphere-entry export: no id list was given for a non-zero count", __FILE__,
                         __LINE__);
        return;
    }
    const uint32_t workers = JobSystem_WorkerCount(JobSystem_Global());
    std::vector<SphereEntryComponent*> components(ids.count, nullptr);
    JobRange ranges[kMaxJobRanges];
    ResolveData resolve{ids.ids, components.data(), ranges};
    RunJobs(&SphereEntryBatch_ResolveJob, &resolve,
            SphereEntryBatch_SplitRanges(ranges, ids.count,
                                         SphereEntryBatch_ResolveJobCount(ids.count, workers)));

    // Swap-filter; the slot is tested again after a swap. The requested ids
    // travel with their slots so a null entry reports the id it came from.
    std::vector<int32_t> requested(ids.ids, ids.ids + ids.count);
    std::vector<int32_t> rejected;
    uint32_t n = ids.count;
    // For slots A, X, B, Y with X and Y rejected, Y replaces X and is tested in its turn, then B
    // replaces Y, which leaves A, B.
    for (uint32_t i = 0; i < n;) {
        if (!Rejected(components[i])) {
            ++i;
            continue;
        }
        rejected.push_back(components[i] != nullptr ? components[i]->instanceId : requested[i]);
        components[i] = components[n - 1];
        requested[i] = requested[n - 1];
        --n;
    }

    // The per-entry arrays are sized for the real total: a component may
    // hold any number of entries.
    uint64_t totalEntries = 0;
    for (uint32_t i = 0; i < n; ++i) totalEntries += components[i]->entryCount;
    std::vector<int32_t> instanceIds(n), values(n);
    std::vector<uint32_t> firstEntries(n), entryCounts(n);
    std::vector<float> positions(3 * size_t{n}), radii(n), entryA(totalEntries), entryB(totalEntries);
    std::vector<uint16_t> weightSums(n), entryWeights(totalEntries);
    std::vector<uint8_t> byteValues(n), tableValues(n);
    // Filled by position, so the order must match the struct's fields; several neighbours share a
    // type and could be swapped unnoticed. The vectors must not grow from here on, since the block
    // holds their raw pointers.
    SphereEntryExport block{instanceIds.data(),  firstEntries.data(),
                            entryCounts.data(),  values.data(),
                            positions.data(),    radii.data(),
                            weightSums.data(),   byteValues.data(),
                            tableValues.data(),  n,
                            rejected.data(),     static_cast<uint32_t>(rejected.size()),
                            entryWeights.data(), entryA.data(),
                            entryB.data(),       0};
    if (n > 0) {
        const uint32_t j = std::min({n, workers + 1, std::max(1u, std::min((n + 255) / 256, 16u))});
        GatherData gather{components.data(), ranges, &block};
        RunJobs(&SphereEntryBatch_GatherJob, &gather, SphereEntryBatch_SplitRanges(ranges, n, j));
        block.entryCount = gather.total.load();
    }
    if (g_method == nullptr) return;
    // The block points into vectors local to this function, so the receiver has to copy whatever
    // it wants to keep before it returns. The call is also made when no component was kept, which
    // is how the rejected ids still arrive.
    void* arguments[3] = {&target, &block, &extra};
    ScriptObject* exception = nullptr;
    ScriptRuntimeApi_Invoke(g_method, nullptr, arguments, &exception);
    if (exception != nullptr && g_scriptRuntime.ScriptRuntime_RaiseException != nullptr)
        g_scriptRuntime.ScriptRuntime_RaiseException(exception);
}

}  // namespace orrery
