// Renderer culling on worker jobs: each renderer group of a camera's scene
// is cut into slices, every slice filtered and culled by one job into its
// own part of the group's visible list, and one completion job per group
// joins the parts. With occlusion culling on, the culling service takes part:
// in mode 0 it culls the whole list in the completion job, in mode 1 it culls
// the renderers it knows (flags bit 0) beside the frustum test of the rest,
// in other modes it culls each slice's list. A second set of jobs runs one
// culling-service operation split over several workspaces.
//
//   RendererCullParams params{&scene, occlusion, mode};
//   JobFence fence;
//   CullingJobs_Schedule(&fence, &dependency, &scene, &params);
//   JobFence_Wait(JobSystem_Global(), fence, 1);  // then the scene's visible lists are filled
#pragma once

#include "services/hooks/hook_registry.h"

#include <cstdint>

#include "render/culling/culling_scene.h"
#include "render/culling/index_list_culling.h"
#include "services/jobs/job_queue.h"

namespace orrery {

// The culling service of occlusion culling (null members answer neutrally:
// no query, lists left as they are).
struct CullingService {
    uint64_t (*createQuery)(CullingService* service, const void* querySource, const CullingScene* scene,
                            const void* parameters) = nullptr;
    void (*cullList)(CullingService* service, const RendererGroup* group, uint64_t query,
                     IndexList* list) = nullptr;
    void* (*createWorkspace)(CullingService* service, int32_t setting, int32_t reserved,
                             uint16_t label) = nullptr;
    void (*releaseWorkspace)(CullingService* service, void* workspace, int32_t a, int32_t b) = nullptr;
    void (*mergeWorkspaces)(CullingService* service, void* result, int32_t setting, void* const* workspaces,
                            uint32_t count) = nullptr;
    uint8_t (*runSplit)(CullingService* service, void* workspace, const void* context, int32_t splitSetting,
                        uint32_t part, uint32_t partCount) = nullptr;
};
CullingService* CullingService_Get();
void CullingService_Set(CullingService* service);

// A record's own tests beyond the filters, a host's; without them every
// record that passes the filters is kept.
struct RendererObjectTestHooks {
    bool (*passes)(const void* renderer, const CullingRecord& record, const CullingParameters& p);
};
extern HookSlot<RendererObjectTestHooks> g_rendererObjectTestHooks;
void RendererObjectTest_InstallHooks(const RendererObjectTestHooks& hooks);
void RendererObjectTest_UninstallHooks();

// What the culling jobs read besides the scene.
struct RendererCullParams {
    const CullingScene* scene = nullptr;
    uint8_t occlusion = 0;  // the occlusion switch
    int32_t mode = 0;       // the culling service's mode
    const void* querySource = nullptr;
    const void* extra = nullptr;  // handed to the pre-test
    JobSystem* jobs = nullptr;    // null: the engine's shared pool
};

inline constexpr uint16_t kCullingJobLabel = 2;
// Most records one slice takes.
inline constexpr uint32_t kCullingSliceRecords = 1024;
// Off: each group runs as one queued job that carries both steps.
extern bool g_cullingJobsParallel;

struct CullSlice {
    uint32_t first;
    uint32_t count;
    uint32_t visible;
};
static_assert(sizeof(CullSlice) == 12);

struct CullingJobRecord {
    const RendererCullParams* params;
    uint64_t query;
    const RendererGroup* group;
    const uint8_t* occlusion;
    uint32_t groupIndex;
    VisibleIndexList* output;
    uint32_t sliceCount;
    CullSlice slices[kMaxJobRanges];
};

// The filter of a slice: a valid state word (not both top bits), the layer
// in the mask, a renderer, bit 29 and flags bits 1 and 2 clear, and a group
// slot of 0 or a visible group member.
bool Renderer_PassesPreTest(const CullingRecord& record, const CullingParameters& parameters,
                            const VisibilityGroupTables& groups);
bool Renderer_PassesObjectTests(const void* renderer, const CullingRecord& record,
                                const CullingParameters& parameters);
// Keeps the listed renderers whose boxes lie inside the planes and pass the
// layer distance, in order.
void CullRenderers_Frustum(const CullingParameters& parameters, const RendererGroup& group, IndexList* list);

// Schedules one slice job per slice and one completion per non-empty group
// after the dependency; *out (and the result) is one fence for all of them
// (empty without a non-empty group). A group whose visible list has less room
// than renderers is reported and skipped.
JobFence CullingJobs_Schedule(JobFence* out, const JobFence* dependency, const CullingScene* scene,
                              const RendererCullParams* params);
void CullingSliceJob_Run(CullingJobRecord* record, uint32_t slice);
void CullingJob_Finalize(CullingJobRecord* record);

// One culling-service operation split over parts: n = 1, or the context's
// part count with at least 3 workers and no override object.
struct CullingSplitContext {
    int32_t partCount = 1;
    const void* overrideObject = nullptr;
    int32_t setting = 0;               // the workspaces' setting
    int32_t splitSetting = 0;          // handed to each part
    void* result = nullptr;            // the workspaces are merged into it ...
    uint8_t* resultPending = nullptr;  // ... unless a part's report cleared this
};
inline constexpr uint32_t kCullingSplitMaxParts = 16;
struct CullingSplitRecord {
    const CullingSplitContext* context;
    uint32_t partCount;
    void* workspaces[kCullingSplitMaxParts];
    uint8_t results[kCullingSplitMaxParts];
};
// `workspace` is the query's own; returns the fence of the split jobs.
JobFence CullingSplitJobs_Schedule(JobSystem* jobs, const CullingSplitContext* context, void* workspace);
void CullingSplitJob_Run(CullingSplitRecord* record, uint32_t part);
void CullingSplitJob_Finish(CullingSplitRecord* record);

}  // namespace orrery
