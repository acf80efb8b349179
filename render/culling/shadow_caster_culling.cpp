/*
 * Turns shadow-casting lights into worker jobs that fill one index list per renderer group, plus a
 * box around the casters when asked. Set-up gives a set its lists, planes and parameters. Each
 * non-empty group then gets one job block split into ranges, whose completion compacts the list
 * and merges the range boxes, and a last gather job merges the group boxes into the set. The set's
 * fence stands for the end of that chain. Job blocks and gather records are freed by their
 * completions, while the lists belong to the set until its release, which waits for the fence
 * first.
 */
#include "render/culling/shadow_caster_culling.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/memory_label.h"
#include "render/culling/caster_planes.h"
#include "render/culling/occlusion_service.h"

namespace orrery {

LabeledArray<const CenterExtentBox*> g_extraCasterObjects;

// Side planes are never skipped; a light's casters may lie beyond near and far.
const uint8_t CasterPlaneSkip[6] = {0, 0, 0, 0, 0, 0};

namespace {

constexpr MemoryLabel kCullingLabel = 2;
// Used as a plane's d: with a unit normal, a*x + b*y + c*z + d stays positive for any point nearer
// than this to the origin, so no box in a world of ordinary size is cut.
constexpr float kPlanesCutNothing = 1.0e12f;
constexpr uint32_t kRenderersPerRange = 256;
// Scratch fence arrays of fewer bytes than this (plus 7) live on the stack.
constexpr size_t kStackScratchBytes = 2000;
constexpr size_t kStackFences = (kStackScratchBytes - 8) / sizeof(JobFence);

// The block is cleared bytewise and no constructor runs, so T must be a plain type for which zero
// bits are a usable start. Where zero is wrong, as for boxes, the caller overwrites it. A failed
// allocation comes back as null.
template <typename T>
T* AllocateZeroed(size_t count, MemoryLabel label, size_t alignment = alignof(T)) {
    void* block = MemoryLabel_Allocate(MemoryLabel_ArrayBytes(count, sizeof(T)),
                                       std::max<size_t>(alignment, 8), label, __FILE__, __LINE__);
    if (block != nullptr) std::memset(block, 0, count * sizeof(T));
    return static_cast<T*>(block);
}

template <typename T>
void Release(T* block, MemoryLabel label) {
    if (block != nullptr) MemoryLabel_Release(block, label, __FILE__, __LINE__);
}

bool SameFence(const JobFence& a, const JobFence& b) { return a.job == b.job && a.id == b.id; }

// One fence for all of them: none, the one they share, or a combination.
JobFence CombineKept(JobBatch* batch, const JobFence* fences, uint32_t count) {
    if (count == 0) return {};
    bool allEqual = true;
    // With one fence the loop does not run and allEqual stays true, so a set with a single
    // non-empty group hands on that job's own fence.
    for (uint32_t i = 1; i < count; ++i) allEqual = allEqual && SameFence(fences[i], fences[0]);
    if (allEqual) return fences[0];
    return JobFence_Combine(batch, fences, count);
}

// Scratch fences of one set: on the stack when small, else a temporary block.
class FenceScratch {
public:
    explicit FenceScratch(int32_t groupCount) {
        const size_t n = static_cast<size_t>(std::max(groupCount, 0));
        if (n > kStackFences)
            fences_ = static_cast<JobFence*>(
                MemoryLabel_Allocate(n * sizeof(JobFence), 16, kMemoryLabelTemp, __FILE__, __LINE__));
        else
            fences_ = stack_;
    }
    ~FenceScratch() {
        if (fences_ != stack_) MemoryLabel_Release(fences_, kMemoryLabelTemp, __FILE__, __LINE__);
    }
    FenceScratch(const FenceScratch&) = delete;
    FenceScratch& operator=(const FenceScratch&) = delete;
    JobFence& operator[](size_t i) { return fences_[i]; }
    const JobFence* data() const { return fences_; }

private:
    JobFence stack_[kStackFences];
    JobFence* fences_;
};

bool AnyGroupHasRenderers(const CullingScene& scene) {
    for (int32_t j = 0; j < scene.groupCount; ++j)
        if (scene.groups[j].count != 0) return true;
    return false;
}

const LightCullEntry* EntryOf(const CullingResults& results, const ShadowCasterSet& set) {
    // The set's index comes from the light collection; one outside the set is not followed.
    if (set.lightIndex < 0 || static_cast<uint64_t>(set.lightIndex) >= results.lightSet.lightCount)
        return nullptr;
    const LightCullEntry* entry = &results.lightSet.entries[set.lightIndex];
    return entry->light != nullptr ? entry : nullptr;
}

template <typename Job>
void FillCommon(Job* job, ShadowCasterSet* set, const CullingContext* context, const LightRenderData* light,
                int32_t group, MinMaxBox* boundsOutput) {
    // The job keeps pointers into the set, not copies, so the set must neither move nor lose its
    // lists until castersFence has completed.
    job->parameters = &set->cullingParameters;
    job->context = context;
    job->light = light;
    job->groupIndex = group;
    job->output = &set->groupCasters[group];
    job->boundsOutput = boundsOutput;
    // Zeroed boxes would pull the origin into the merged bounds; the empty box leaves minimum and
    // maximum untouched.
    for (MinMaxBox& b : job->jobBounds) b = Bounds_Empty();
}

// Each job writes only its own group's list and box, so completions of different groups do not
// share output. The block is freed last because the boxes, ranges and output pointer are all read
// from it.
template <typename Job>
void CompleteJob(void* block) {
    auto* job = static_cast<Job*>(block);
    Bounds_MergeInto(job->jobBounds, static_cast<int32_t>(job->rangeCount), job->boundsOutput);
    job->output->count = Ranges_Compact(job->output->indices, job->ranges, job->rangeCount);
    Release(job, kCullingLabel);
}

// The per-group jobs of one set, then its bounds merge; fills castersFence.
template <typename Job, typename Fill>
void ScheduleSetJobs(ShadowCasterSet* set, const CullingScene& scene, JobFence dependency, JobBatch* batch,
                     JobItemFunction body, JobFunction completion, Fill fill) {
    uint8_t gather = 0;
    CasterBoundsGather* gatherRecord = nullptr;
    if (!ShadowCasterSet_PrepareBounds(set, scene, dependency, &gather, &gatherRecord)) return;
    const uint32_t workers = JobSystem_WorkerCount(JobSystem_Global());
    FenceScratch kept(scene.groupCount);
    uint32_t keptCount = 0;
    for (int32_t j = 0; j < scene.groupCount; ++j) {
        const uint64_t count = scene.groups[j].count;
        if (count == 0) continue;
        Job* job = AllocateZeroed<Job>(1, kCullingLabel, 16);
        fill(job, j, gatherRecord != nullptr ? &gatherRecord->groupBounds[j] : nullptr);
        job->rangeCount = JobRanges_SplitEven(job->ranges, static_cast<uint32_t>(count),
                                              ShadowCasterCulling_JobCount(count, workers));
        // Fences are packed by keptCount rather than by group, so skipped groups leave no gap:
        // groups of 1000, 0 and 2 renderers fill kept[0] and kept[1].
        JobSystem_ScheduleWithCombine(&kept[keptCount++], body, job, static_cast<uint32_t>(job->rangeCount),
                                      completion, &dependency, batch);
    }
    const JobFence combined = CombineKept(batch, kept.data(), keptCount);
    // The gather job reads every group's box, so it waits for all of them, and castersFence must
    // then be the gather's fence: waiting on the group fence alone could read casterBounds before
    // the merge. At least one fence is kept here, since PrepareBounds found a group with
    // renderers.
    if (gatherRecord != nullptr)
        set->castersFence =
            JobSystem_ScheduleAfter(batch, CasterBoundsGather_Complete, gatherRecord, &combined);
    else
        set->castersFence = combined;
}

}  // namespace

MinMaxBox Bounds_Empty() {
    return MinMaxBox{{kInvalidBoxMin[0], kInvalidBoxMin[1], kInvalidBoxMin[2]},
                     {kInvalidBoxMax[0], kInvalidBoxMax[1], kInvalidBoxMax[2]}};
}

// The target's present value takes part: a target seeded with an x range of 98 to 102, merged with
// a box from -1 to 1, ends at -1 to 102. A null target means that bounds are not gathered; a count
// of 0 leaves the target as it was.
void Bounds_MergeInto(const MinMaxBox* boxes, int32_t count, MinMaxBox* target) {
    if (target == nullptr) return;
    MinMaxBox box = *target;
    for (int32_t i = 0; i < count; ++i) {
        box.min = {std::min(boxes[i].min.x, box.min.x), std::min(boxes[i].min.y, box.min.y),
                   std::min(boxes[i].min.z, box.min.z)};
        box.max = {std::max(boxes[i].max.x, box.max.x), std::max(boxes[i].max.y, box.max.y),
                   std::max(boxes[i].max.z, box.max.z)};
    }
    *target = box;
}

// Null entries are passed over. With no usable entry the result is the empty box, which is why the
// callers look for a real entry before they store it in a set.
MinMaxBox ExtraCasterObjects_UnionBounds() {
    MinMaxBox box = Bounds_Empty();
    for (const CenterExtentBox* b : g_extraCasterObjects) {
        if (b == nullptr) continue;
        const MinMaxBox one{
            {b->center[0] - b->extent[0], b->center[1] - b->extent[1], b->center[2] - b->extent[2]},
            {b->center[0] + b->extent[0], b->center[1] + b->extent[1], b->center[2] + b->extent[2]}};
        Bounds_MergeInto(&one, 1, &box);
    }
    return box;
}

// One range per started block of 256 renderers, held to twice the workers plus 2 and to the size
// of the job's range arrays. With 1000 renderers and 4 workers, (1000 + 255) / 256 gives 4, below
// the limit of 10. The result is at least 1, also for 0 renderers.
uint32_t ShadowCasterCulling_JobCount(uint64_t rendererCount, uint32_t workerCount) {
    if (workerCount == 0) return 1;
    const uint64_t byCount = (rendererCount + kRenderersPerRange - 1) / kRenderersPerRange;
    return static_cast<uint32_t>(
        std::max<uint64_t>(1, std::min<uint64_t>({byCount, 2ull * workerCount + 2, kMaxJobRanges})));
}

// entry.light must not be null; both scheduling entries check it through EntryOf. The set must be
// zeroed or previously set up, because the release below reads its fence and lists. casterBounds
// is left alone.
void ShadowCasterSet_Setup(const LightCullEntry& entry, CullingContext* context, const CullingScene& scene,
                           ShadowCasterSet* set) {
    ShadowCasterSet_Release(set);  // a set prepared again gives back its earlier lists
    set->groupCount = scene.groupCount;
    set->groupCasters =
        AllocateZeroed<CasterList>(static_cast<size_t>(std::max(scene.groupCount, 0)), kCullingLabel);
    for (int32_t j = 0; j < scene.groupCount; ++j) {
        const uint64_t count = scene.groups[j].count;
        set->groupCasters[j].indices =
            count != 0 ? AllocateZeroed<int32_t>(count, kCullingLabel, 16) : nullptr;
        set->groupCasters[j].count = 0;
        set->groupCasters[j].capacity = static_cast<int32_t>(count);
    }
    // The scene's parameters go in first; the values written further down replace some of them and
    // would be lost if this copy came later.
    set->cullingParameters = scene.parameters;

    const LightRenderData& light = *entry.light;
    CasterPlaneSet planes{};
    if (light.cullCastersByPlanes) {
        // A custom projection with 1 in its last element is orthographic (a perspective one has 0
        // there), so its rays are parallel and the light counts as directional. Elements 8 to 10
        // then give its direction, otherwise 12 to 14 its position.
        const bool directional = entry.lightType == kLightTypeDirectional ||
                                 (light.hasCustomProjection && light.customProjection.m[15] == 1.0f);
        const float* row = light.localToWorld.m + (directional ? 8 : 12);
        const float vector[3] = {row[0], row[1], row[2]};
        ShadowCasterPlanes_Build(context->shadowPlanes, directional ? 1 : 0, vector, &planes,
                                 CasterPlaneSkip);
    } else {
        for (int i = 0; i < 6; ++i) {
            planes.planes[i] = context->shadowPlanes[i];
            planes.planes[i].d = kPlanesCutNothing;
        }
        planes.count = 6;
    }
    context->casterPlaneCounts[0] = planes.count;
    for (int32_t i = 0; i < planes.count; ++i) context->casterPlaneSets[0][i] = planes.planes[i];

    CullingParameters& p = set->cullingParameters;
    p.cameraOption = context->orthographic;
    for (int a = 0; a < 3; ++a) p.position[a] = context->cullPosition[a];
    p.projectionDistance = context->fieldOfView;
    p.cameraValue = context->orthographicSize;
    p.pixelExtent = static_cast<int32_t>(context->pixelExtent);
    for (int32_t i = 0; i < planes.count; ++i) p.planes[i] = planes.planes[i];
    p.planeCount = planes.count;
    p.layerMask = context->layerMask;
    p.cameraInstanceId = light.objectKey;
    p.layerCullMode = kLayerCullNone;
    std::memcpy(p.cullViewProjection, context->cullViewProjection, sizeof p.cullViewProjection);
    for (int a = 0; a < 3; ++a) p.cullPosition[a] = context->cullPosition[a];
}

void ShadowCasterSet_Release(ShadowCasterSet* set) {
    // Jobs still culling into the set (or merging its bounds) must finish
    // before its lists and the set itself go away.
    if (set->castersFence.job != nullptr) JobFence_Wait(nullptr, set->castersFence, 1);
    // The cleared fence, null list pointer and zero count make a second release do nothing.
    set->castersFence = {};
    for (int32_t j = 0; j < set->groupCount && set->groupCasters != nullptr; ++j)
        Release(set->groupCasters[j].indices, kCullingLabel);
    Release(set->groupCasters, kCullingLabel);
    set->groupCasters = nullptr;
    set->groupCount = 0;
}

bool ShadowCasterSet_PrepareBounds(ShadowCasterSet* set, const CullingScene& scene, JobFence dependency,
                                   uint8_t* gather, CasterBoundsGather** record) {
    *gather = scene.gatherCasterBounds;
    *record = nullptr;
    if (!AnyGroupHasRenderers(scene)) {
        set->castersFence = dependency;
        return false;
    }
    if (*gather) {
        // CasterBoundsGather_Complete frees this record, so once it exists the gather job has to
        // be scheduled.
        CasterBoundsGather* g = AllocateZeroed<CasterBoundsGather>(1, kCullingLabel);
        g->target = &set->casterBounds;
        g->groupCount = scene.groupCount;
        g->groupBounds = AllocateZeroed<MinMaxBox>(static_cast<size_t>(scene.groupCount), kCullingLabel);
        for (int32_t j = 0; j < scene.groupCount; ++j) g->groupBounds[j] = Bounds_Empty();
        *record = g;
    }
    return true;
}

void CasterCullJob_Complete(void* job) { CompleteJob<CasterCullJob>(job); }
void OcclusionCasterCullJob_Complete(void* job) { CompleteJob<OcclusionCasterCullJob>(job); }

void CasterBoundsGather_Complete(void* record) {
    auto* g = static_cast<CasterBoundsGather*>(record);
    Bounds_MergeInto(g->groupBounds, g->groupCount, g->target);
    Release(g->groupBounds, kCullingLabel);
    Release(g, kCullingLabel);
}

void ShadowCasterCulling_ScheduleAll(int32_t setCount, CullingResults* results) {
    CullingScene& scene = results->scene;
    if (setCount <= 0 || scene.casterCullingEnabled == 0 || !AnyGroupHasRenderers(scene)) return;
    const int32_t n = std::min<int32_t>(setCount, static_cast<int32_t>(results->casterSets.count));
    bool extras = false;
    for (const CenterExtentBox* b : g_extraCasterObjects) extras = extras || b != nullptr;
    const MinMaxBox extraBounds = ExtraCasterObjects_UnionBounds();
    // Every set is set up before this call schedules a job, so the waits for a set's earlier jobs,
    // made when its old lists are released, are over before the batch opens.
    for (int32_t i = 0; i < n; ++i) {
        ShadowCasterSet& set = results->casterSets[i];
        const LightCullEntry* entry = EntryOf(*results, set);
        if (entry == nullptr) continue;
        ShadowCasterSet_Setup(*entry, results->context, scene, &set);
        if (extras) {
            set.occlusionQuery = 0;
            set.casterBounds = extraBounds;
        }
    }
    JobBatch batch;
    JobBatch_Open(&batch);
    if (results->occlusionCasterCulling) {
        JobFence_Release(&results->receiverFence,
                         SameFence(results->receiverFence, results->sceneCullingFence));
        // Starts the chain each light's jobs hang on: scene culling, receiver bounds, the light's
        // occlusion query, then its caster culling.
        results->receiverFence =
            JobSystem_ScheduleAfter(&batch, ReceiverBoundsJob_Run, results, &results->sceneCullingFence);
    }
    for (int32_t i = 0; i < n; ++i) {
        ShadowCasterSet* set = &results->casterSets[i];
        const LightCullEntry* entry = EntryOf(*results, *set);
        if (entry == nullptr) {
            set->castersFence = {};
            continue;
        }
        // Without occlusion casting this stays empty and the culling jobs wait for nothing.
        JobFence dependency{};
        if (results->occlusionCasterCulling) {
            set->occlusionQuery = OcclusionService_CreateQuery();
            auto* query = AllocateZeroed<CasterOcclusionQueryJob>(1, kCullingLabel);
            query->results = results;
            query->query = set->occlusionQuery;
            for (int a = 0; a < 3; ++a) query->lightDirection[a] = entry->light->localToWorld.m[8 + a];
            dependency =
                JobSystem_ScheduleAfter(&batch, CasterOcclusionQueryJob_Run, query, &results->receiverFence);
        }
        const LightRenderData* light = entry->light;
        // Both masks must accept a layer: 0x6 and 0x3 leave only 0x2.
        const uint32_t layerMask = set->cullingParameters.layerMask & light->cullingMask;
        // Capturing by reference holds because the fill runs on this thread before ScheduleSetJobs
        // returns.
        ScheduleSetJobs<OcclusionCasterCullJob>(
            set, scene, dependency, &batch, OcclusionCasterCullJob_Run, OcclusionCasterCullJob_Complete,
            [&](OcclusionCasterCullJob* job, int32_t group, MinMaxBox* boundsOutput) {
                FillCommon(job, set, results->context, light, group, boundsOutput);
                job->occlusionQuery = set->occlusionQuery;
                job->layerMask = layerMask;
            });
    }
    JobBatch_Close(&batch);
}

void ShadowCasterCulling_ScheduleRange(int32_t first, int32_t end, uint8_t, CullingResults* results) {
    if (first >= end) return;
    CullingScene& scene = results->scene;
    JobBatch batch;
    JobBatch_Open(&batch);
    bool extras = false;
    for (const CenterExtentBox* b : g_extraCasterObjects) extras = extras || b != nullptr;
    const MinMaxBox extraBounds = ExtraCasterObjects_UnionBounds();
    end = std::min<int32_t>(end, static_cast<int32_t>(results->casterSets.count));
    for (int32_t i = std::max(first, 0); i < end; ++i) {
        ShadowCasterSet* set = &results->casterSets[i];
        const LightCullEntry* entry = EntryOf(*results, *set);
        if (entry == nullptr) {
            // Nothing is culled for this set, but whoever waits on it still waits for the camera's
            // culling, as with the other sets of this entry.
            set->castersFence = results->sceneCullingFence;
            continue;
        }
        if (extras) set->casterBounds = extraBounds;
        ShadowCasterSet_Setup(*entry, results->context, scene, set);
        ScheduleSetJobs<CasterCullJob>(
            set, scene, results->sceneCullingFence, &batch, CasterCullJob_Run, CasterCullJob_Complete,
            [&](CasterCullJob* job, int32_t group, MinMaxBox* boundsOutput) {
                FillCommon(job, set, results->context, entry->light, group, boundsOutput);
                for (int k = 0; k < 4; ++k) job->lightSphere[k] = entry->shadowSphere[k];
            });
    }
    JobBatch_Close(&batch);
}

}  // namespace orrery
