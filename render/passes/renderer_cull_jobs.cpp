/*
 * Culls groups of renderers on the job system and splits a second kind of culling job into parts
 * handed to the installed culling service. Scheduling checks each group's output list, allocates a
 * record and cuts the group into slices; the slices write visible indices into their own stretch
 * of that list, and a completion step packs them together and frees the record. With occlusion on,
 * the mode decides whether the service runs per slice or once in the completion. Jobs keep
 * pointers to the parameters, scene, groups and output lists, so those must stay alive and in
 * place until the returned fence is done.
 */
#include "render/passes/renderer_cull_jobs.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/lockfree/lock_free_stack.h"
#include "core/memory/memory_label.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Not owned here. Jobs read it when they run, so it has to be set before scheduling and stay valid
// until those jobs finish.
CullingService* g_cullingService = nullptr;

constexpr uint32_t kFlagServiceCulled = 1u << 0;

// Compares against the whole mask, so a record counts as invalid only when all of the mask's bits
// are set.
bool Invalid(const CullingRecord& r) { return (r.state & kCullingNeverVisible) == kCullingNeverVisible; }

// Job-group records are recycled; the limit bounds the slices of a group.
struct CullingJobGroup {
    CullingJobGroup* link;
    int32_t jobLimit;
};
constexpr int32_t kJobLimitUnset = -2;

// The static is initialised once even if several threads get here first.
LockFreeStack* GroupFreeList() {
    static LockFreeStack* stack = LockFreeStack_Create();
    return stack;
}

CullingJobGroup* TakeGroup(JobSystem* jobs) {
    auto* group = static_cast<CullingJobGroup*>(LockFreeStack_Pop(GroupFreeList()));
    if (group == nullptr) {
        group =
            new (MemoryLabel_Allocate(sizeof(CullingJobGroup), 16, kLockFreeStackLabel, __FILE__, __LINE__))
                CullingJobGroup{nullptr, kJobLimitUnset};
    }
    // The worker count is asked for while the limit is unset, so a recycled group keeps the limit
    // it already has. The minimum of 1 keeps a system without workers from producing a limit of
    // zero.
    if (group->jobLimit == kJobLimitUnset)
        group->jobLimit = int32_t(std::max<uint32_t>(JobSystem_WorkerCount(jobs), 1));
    return group;
}

// A result of 0 stands for no query: occlusion is off, or the service is absent or can't create
// one.
uint64_t QueryHandle(const RendererCullParams& p) {
    CullingService* s = g_cullingService;
    if (p.occlusion == 0 || s == nullptr || s->createQuery == nullptr) return 0;
    return s->createQuery(s, p.querySource, p.scene, &p.scene->parameters);
}

// Without a service the list stays as it is, so missing occlusion culling keeps renderers visible
// and does not hide them.
void ServiceCull(const CullingJobRecord& r, IndexList* list) {
    CullingService* s = g_cullingService;
    if (s != nullptr && s->cullList != nullptr) s->cullList(s, r.group, r.query, list);
}

void SliceItem(void* record, uint32_t index) {
    CullingSliceJob_Run(static_cast<CullingJobRecord*>(record), index);
}
void FinalizeJob(void* record) { CullingJob_Finalize(static_cast<CullingJobRecord*>(record)); }
// One queued job that runs every slice, then the completion.
void WholeGroupJob(void* record) {
    auto* r = static_cast<CullingJobRecord*>(record);
    for (uint32_t k = 0; k < r->sliceCount; ++k) CullingSliceJob_Run(r, k);
    CullingJob_Finalize(r);
}

}  // namespace

CullingService* CullingService_Get() { return g_cullingService; }
void CullingService_Set(CullingService* service) { g_cullingService = service; }

ORRERY_HOOK_SLOT(RendererObjectTestHooks, g_rendererObjectTestHooks, RendererObjectTest,
                 ORRERY_HOST_HOOK_FIELD(RendererObjectTestHooks, passes,
                                        "a renderer's own visibility tests beyond the culling filters; without "
                                        "them every record that passes the filters is kept"))
bool g_cullingJobsParallel = true;

// Invalid records are rejected before the filters look at them.
bool Renderer_PassesPreTest(const CullingRecord& r, const CullingParameters& p,
                            const VisibilityGroupTables& groups) {
    return !Invalid(r) && CullingRecord_PassesFilters(r, p, groups);
}

bool Renderer_PassesObjectTests(const void* renderer, const CullingRecord& record,
                                const CullingParameters& p) {
    const auto passes = g_rendererObjectTestHooks->passes;
    return passes == nullptr || passes(renderer, record, p);
}

// Narrows the list in two steps, first by the planes and then by layer distance. The second step
// compacts in place: `kept` never passes `i`, so no unread index is overwritten and the order
// holds. If 7 fails in {4, 7, 9}, the list becomes {4, 9} with a count of 2.
void CullRenderers_Frustum(const CullingParameters& p, const RendererGroup& group, IndexList* list) {
    CullIndexList_ByPlanes(p, group.bounds, list);
    int32_t kept = 0;
    for (int32_t i = 0; i < list->count; ++i) {
        const int32_t index = list->indices[i];
        if (CullingRecord_PassesLayerDistance(group.records[index], group.bounds[index], p))
            list->indices[kept++] = index;
    }
    list->count = kept;
}

// Fills one slice's stretch of the output list and stores how many indices it kept. Slices of a
// group can run at the same time without locks because their stretches don't overlap.
void CullingSliceJob_Run(CullingJobRecord* record, uint32_t k) {
    const RendererCullParams& params = *record->params;
    const CullingScene& scene = *params.scene;
    const bool occlusion = *record->occlusion != 0;
    // `visible` is not set on this path, and the completion doesn't read it for this mode.
    if (occlusion && params.mode == 0) return;  // the completion does the work
    CullSlice& slice = record->slices[k];
    const CullingRecord* records = record->group->records;
    // The list begins at the slice's first record, while the indices stored in it count from the
    // start of the group.
    IndexList list{record->output->indices + slice.first, 0};
    if (!occlusion) {
        // The pre-test and the frustum in one pass, without branches on the records.
        CullRenderers_RunJobSlice(&list, scene.parameters, scene.visibilityTables, records,
                                  record->group->bounds, slice.first, slice.first + slice.count);
    } else {
        for (uint32_t i = slice.first; i < slice.first + slice.count; ++i)
            if (Renderer_PassesPreTest(records[i], scene.parameters, scene.visibilityTables))
                list.indices[list.count++] = int32_t(i);
        if (params.mode != 1) {
            ServiceCull(*record, &list);
        } else {
            // The service culls what it knows; the frustum test takes the rest.
            std::vector<int32_t> rest;
            // Known indices are packed at the front of the same list, while the rest move to a
            // separate vector because the service must not see them.
            int32_t known = 0;
            for (int32_t i = 0; i < list.count; ++i) {
                const int32_t index = list.indices[i];
                if ((records[index].flags & kFlagServiceCulled) != 0)
                    list.indices[known++] = index;
                else
                    rest.push_back(index);
            }
            list.count = known;
            ServiceCull(*record, &list);
            // This list points into the vector's storage, so the frustum test shortens it in place
            // and the survivors are at its front.
            IndexList others{rest.data(), int32_t(rest.size())};
            CullRenderers_Frustum(scene.parameters, *record->group, &others);
            std::copy(rest.begin(), rest.begin() + others.count, list.indices + list.count);
            list.count += others.count;
            // Joining two runs breaks the ascending order. With 0 and 2 known to the service and 1
            // and 3 not, the joined list is 0, 2, 1, 3 before the sort.
            std::sort(list.indices, list.indices + list.count);
        }
    }

    // Every listed record passed the pre-test: without object tests the pass keeps them all.
    if (g_rendererObjectTestHooks->passes != nullptr) {
        int32_t kept = 0;
        for (int32_t i = 0; i < list.count; ++i) {
            const CullingRecord& r = records[list.indices[i]];
            if (!Invalid(r) && Renderer_PassesObjectTests(r.renderer, r, scene.parameters))
                list.indices[kept++] = list.indices[i];
        }
        list.count = kept;
    }
    // Runs last and gets the list by pointer, so the count has to be read after it.
    if (scene.rendererFilter != nullptr) scene.rendererFilter(records, record->group->bounds, &list, &scene);
    slice.visible = uint32_t(list.count);
}

// Produces the final list of a group and then frees the record. It must run after all slices,
// since it reads their counts and moves their results.
void CullingJob_Finalize(CullingJobRecord* record) {
    const RendererCullParams& params = *record->params;
    const CullingScene& scene = *params.scene;
    VisibleIndexList* out = record->output;
    if (params.mode != 0 || *record->occlusion == 0) {
        int32_t total = 0;
        for (uint32_t k = 0; k < record->sliceCount; ++k) {
            const CullSlice& s = record->slices[k];
            // Slices are packed front to back, so the target is never beyond the source. The
            // ranges can still overlap, which needs memmove: 90 indices moving from position 100
            // to 30 end at 119, inside their old place.
            std::memmove(out->indices + total, out->indices + s.first, s.visible * sizeof(int32_t));
            total += int32_t(s.visible);
        }
        out->count = total;
    } else {
        const CullingRecord* records = record->group->records;
        IndexList list{out->indices, int32_t(record->group->count)};
        // The slices did nothing in this mode, so the service starts from all records of the
        // group, and the cheaper filters run on what it leaves.
        for (int32_t i = 0; i < list.count; ++i) list.indices[i] = i;
        ServiceCull(*record, &list);
        int32_t kept = 0;
        for (int32_t i = 0; i < list.count; ++i) {
            const CullingRecord& r = records[list.indices[i]];
            if (Renderer_PassesPreTest(r, scene.parameters, scene.visibilityTables) &&
                Renderer_PassesObjectTests(r.renderer, r, scene.parameters))
                list.indices[kept++] = list.indices[i];
        }
        out->count = kept;
    }
    MemoryLabel_Release(record, kCullingJobLabel, __FILE__, __LINE__);
}

// Queues the culling of the non-empty groups and returns one fence for all of them, also stored in
// `out` when given. If nothing was queued, the fence is a default one.
JobFence CullingJobs_Schedule(JobFence* out, const JobFence* dependency, const CullingScene* scene,
                              const RendererCullParams* params) {
    JobSystem* jobs = params->jobs != nullptr ? params->jobs : JobSystem_Global();
    // Created once and shared by all groups of this call.
    const uint64_t query = QueryHandle(*params);
    CullingJobGroup* jobGroup = TakeGroup(jobs);
    std::vector<JobFence> fences;
    // Without visibility lists there is nowhere to write, so no group is processed; otherwise the
    // shorter of the two counts keeps both arrays in range.
    const int32_t groups =
        scene->visibility != nullptr ? std::min(scene->groupCount, scene->visibility->groupListCount) : 0;
    for (int32_t g = 0; g < groups; ++g) {
        const RendererGroup& group = scene->groups[g];
        if (group.count == 0) continue;
        VisibleIndexList* output = &scene->visibility->groupLists[g];
        // Slices write at their own records' positions: the list must hold them all.
        if (output->indices == nullptr || output->capacity < 0 || uint64_t(output->capacity) < group.count ||
            group.count > uint64_t(INT32_MAX)) {
            LogReport_Simple(("Renderer group " + std::to_string(g) + " has " + std::to_string(group.count) +
                              " renderers but room for " + std::to_string(output->capacity) + " visible ones")
                                 .c_str(),
                             __FILE__, __LINE__);
            // A list that can't hold the group is emptied, so readers don't take old indices for
            // visible renderers, and the other groups carry on.
            output->count = 0;
            continue;
        }
        auto* record = static_cast<CullingJobRecord*>(MemoryLabel_Allocate(
            sizeof(CullingJobRecord), alignof(CullingJobRecord), kCullingJobLabel, __FILE__, __LINE__));
        record->params = params;
        record->query = query;
        record->group = &group;
        // Kept as a pointer, so the jobs read the value when they run and not when they are
        // queued.
        record->occlusion = &params->occlusion;
        record->groupIndex = uint32_t(g);
        record->output = output;
        const uint32_t count = uint32_t(group.count);
        // Rounds up so that a partly filled slice still counts: one record more than a full slice
        // asks for two. The job limit then caps the number.
        const uint32_t wanted = std::min<uint32_t>((count + kCullingSliceRecords - 1) / kCullingSliceRecords,
                                                   uint32_t(jobGroup->jobLimit));
        JobRange ranges[kMaxJobRanges];
        record->sliceCount = JobRanges_SplitEven(ranges, count, std::max<uint32_t>(wanted, 1));
        for (uint32_t k = 0; k < record->sliceCount; ++k)
            record->slices[k] = {ranges[k].start, uint32_t(ranges[k].count), 0};
        // Both ways run the same slice function and the same completion. The second puts them into
        // one job, one slice after another.
        if (g_cullingJobsParallel)
            fences.push_back(
                JobQueue_ScheduleGroup(jobs, SliceItem, record, record->sliceCount, FinalizeJob, dependency));
        else
            fences.push_back(JobQueue_Schedule(jobs, {WholeGroupJob}, record, dependency));
    }
    JobFence result{};
    if (fences.size() == 1)
        result = fences[0];
    else if (fences.size() > 1)
        result = JobFence_Combine(nullptr, fences.data(), uint32_t(fences.size()));
    // The group can be recycled while the jobs are still pending, because its limit was needed
    // only for choosing the slice counts above.
    LockFreeStack_Push(GroupFreeList(), jobGroup);
    if (out != nullptr) *out = result;
    return result;
}

namespace {

void SplitItem(void* record, uint32_t part) {
    CullingSplitJob_Run(static_cast<CullingSplitRecord*>(record), part);
}
void SplitFinish(void* record) { CullingSplitJob_Finish(static_cast<CullingSplitRecord*>(record)); }

}  // namespace

// Starts a split culling job and returns its fence. The record is freed by the finishing step, so
// nothing here may touch it once it is queued; the context has to outlive the job.
JobFence CullingSplitJobs_Schedule(JobSystem* jobs, const CullingSplitContext* context, void* workspace) {
    if (jobs == nullptr) jobs = JobSystem_Global();
    // Splitting needs at least three workers and no override object. The clamp keeps the count
    // usable as an array size: a partCount of 0 becomes 1.
    uint32_t n = 1;
    if (JobSystem_WorkerCount(jobs) >= 3 && context->overrideObject == nullptr)
        n = uint32_t(std::clamp<int32_t>(context->partCount, 1, int32_t(kCullingSplitMaxParts)));
    auto* record = static_cast<CullingSplitRecord*>(MemoryLabel_Allocate(
        sizeof(CullingSplitRecord), alignof(CullingSplitRecord), kCullingJobLabel, __FILE__, __LINE__));
    // Zeroed so that the unused workspace and result entries hold defined values.
    std::memset(record, 0, sizeof *record);
    record->context = context;
    record->partCount = n;
    // Part 0 works in the caller's workspace. The others get their own from the service, or null
    // if it can't create one, so parts don't share a workspace.
    record->workspaces[0] = workspace;
    CullingService* s = g_cullingService;
    for (uint32_t i = 1; i < n; ++i)
        record->workspaces[i] = s != nullptr && s->createWorkspace != nullptr
                                    ? s->createWorkspace(s, context->setting, 0, kCullingJobLabel)
                                    : nullptr;
    return JobQueue_ScheduleGroup(jobs, SplitItem, record, n, SplitFinish, nullptr);
}

// Writes to the part's own result entry, so parts can run side by side. Without a service the part
// reports 0, meaning no work.
void CullingSplitJob_Run(CullingSplitRecord* record, uint32_t part) {
    CullingService* s = g_cullingService;
    record->results[part] = s != nullptr && s->runSplit != nullptr
                                ? s->runSplit(s, record->workspaces[part], record->context,
                                              record->context->splitSetting, part, record->partCount)
                                : 0;
}

void CullingSplitJob_Finish(CullingSplitRecord* record) {
    CullingService* s = g_cullingService;
    const CullingSplitContext& c = *record->context;
    bool any = false;
    for (uint32_t i = 0; i < record->partCount; ++i) any |= record->results[i] != 0;
    // A part that reported work leaves the result as it is; otherwise the
    // parts' workspaces are merged into it.
    if (any && c.resultPending != nullptr) *c.resultPending = 0;
    // A null resultPending means the merge runs whatever the parts reported. Otherwise it runs
    // while the flag is still non-zero, so a caller that passes the flag must set it beforehand to
    // get a merge.
    if ((c.resultPending == nullptr || *c.resultPending != 0) && s != nullptr &&
        s->mergeWorkspaces != nullptr)
        s->mergeWorkspaces(s, c.result, c.setting, record->workspaces, record->partCount);
    // Starts at 1 because workspace 0 belongs to the caller. It comes after the merge, which still
    // reads these workspaces.
    for (uint32_t i = 1; i < record->partCount; ++i)
        if (s != nullptr && s->releaseWorkspace != nullptr && record->workspaces[i] != nullptr)
            s->releaseWorkspace(s, record->workspaces[i], 1, 2);
    MemoryLabel_Release(record, kCullingJobLabel, __FILE__, __LINE__);
}

}  // namespace orrery
