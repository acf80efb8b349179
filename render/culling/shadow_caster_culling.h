// Shadow-caster culling: for every shadow-casting light of a camera and every
// renderer group, the renderers that may cast a shadow into the visible scene,
// and the box around all of them. The scheduling thread prepares one
// ShadowCasterSet per light and starts worker jobs, one run per JobRange of a
// group; each run writes its survivors at the start of its own range and the
// group's completion compacts them. A set's lists and bounds are final once
// its castersFence has completed.
//
//   ShadowCasterCulling_ScheduleAll(setCount, &results);
//   ...
//   JobFence_Wait(nullptr, set.castersFence, 1);   // then read set.groupCasters
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "render/culling/culling_context.h"
#include "render/culling/culling_record.h"
#include "render/culling/light_cull_set.h"
#include "services/jobs/job_queue.h"

namespace orrery {

// One group's casters for one light; the first two fields form an IndexList.
struct CasterList {
    int32_t* indices;
    int32_t count;
    int32_t capacity;
};
static_assert(sizeof(CasterList) == 16);

struct ShadowCasterSet {
    int32_t lightIndex;      // the light's entry in the camera's light set
    MinMaxBox casterBounds;  // merged into the value it holds when the jobs start
    CasterList* groupCasters;
    int32_t groupCount;
    JobFence castersFence;
    CullingParameters cullingParameters;
    uint64_t occlusionQuery;  // 0: none
};

// One camera's culling results for a frame, as far as caster culling uses them.
struct CullingResults {
    JobFence sceneCullingFence;
    uint8_t occlusionCasterCulling;
    LightCullSet lightSet;
    LabeledArray<ShadowCasterSet> casterSets;
    CullingScene scene;
    CullingContext* context;
    JobFence receiverFence;
    LabeledArray<int32_t> receiverIndices;
    LabeledArray<Vector3f> receiverCorners;
};

// Job block of the range entry (lights refined by their own volume).
struct CasterCullJob {
    const CullingParameters* parameters;
    const CullingContext* context;
    const LightRenderData* light;
    float lightSphere[4];
    int32_t groupIndex;
    CasterList* output;
    MinMaxBox* boundsOutput;  // null when bounds are not gathered
    MinMaxBox jobBounds[kMaxJobRanges];
    JobRange ranges[kMaxJobRanges];
    uint64_t rangeCount;
};

// Job block of the camera entry (candidates may come from the occlusion service).
struct OcclusionCasterCullJob {
    const CullingParameters* parameters;
    const CullingContext* context;
    uint64_t occlusionQuery;
    const LightRenderData* light;
    uint32_t layerMask;
    int32_t groupIndex;
    CasterList* output;
    MinMaxBox* boundsOutput;
    MinMaxBox jobBounds[kMaxJobRanges];
    JobRange ranges[kMaxJobRanges];
    uint64_t rangeCount;
};

struct CasterBoundsGather {
    MinMaxBox* groupBounds;  // one per group
    int32_t groupCount;
    MinMaxBox* target;
};

// Scene objects outside every renderer group whose boxes always count as
// caster bounds; entries may be null. Main thread.
extern LabeledArray<const CenterExtentBox*> g_extraCasterObjects;
MinMaxBox ExtraCasterObjects_UnionBounds();

// The six skip flags of the light's caster planes (one per shadow plane).
extern const uint8_t CasterPlaneSkip[6];

// Runs of one light-group job over c renderers with w workers.
uint32_t ShadowCasterCulling_JobCount(uint64_t rendererCount, uint32_t workerCount);

// The camera entry: the first n sets, on the thread that prepares the camera.
void ShadowCasterCulling_ScheduleAll(int32_t setCount, CullingResults* results);
// Sets [first, end) appended later, from inside a worker job; always after the
// camera's own culling and never through the occlusion service.
void ShadowCasterCulling_ScheduleRange(int32_t first, int32_t end, uint8_t unused, CullingResults* results);

void ShadowCasterSet_Setup(const LightCullEntry& entry, CullingContext* context, const CullingScene& scene,
                           ShadowCasterSet* set);
// False (and castersFence = dependency) when no group has renderers.
bool ShadowCasterSet_PrepareBounds(ShadowCasterSet* set, const CullingScene& scene, JobFence dependency,
                                   uint8_t* gather, CasterBoundsGather** record);
// Frees the group lists the set owns.
void ShadowCasterSet_Release(ShadowCasterSet* set);

void CasterCullJob_Complete(void* job);
void OcclusionCasterCullJob_Complete(void* job);
void CasterBoundsGather_Complete(void* record);
void Bounds_MergeInto(const MinMaxBox* boxes, int32_t count, MinMaxBox* target);
MinMaxBox Bounds_Empty();

// Job bodies (caster_cull_jobs.cpp).
void CasterCullJob_Run(void* job, uint32_t rangeIndex);
void OcclusionCasterCullJob_Run(void* job, uint32_t rangeIndex);
void CasterCullJob_CullRange(const CullingParameters& parameters, const VisibilityGroupTables& tables,
                             const CenterExtentBox* bounds, const CullingRecord* records, CasterList* output,
                             JobRange* range);
void CasterCullJob_RefineByLightVolume(CasterCullJob* job, JobRange* range, uint32_t rangeIndex);
void OcclusionCasterCullJob_Refine(OcclusionCasterCullJob* job, JobRange* range, uint32_t rangeIndex);
uint8_t Light_RequireUnindexedCasters(const LightRenderData& light, uint8_t fallback);
// Per layer: the smaller of the two limits, 0 (no limit) only when both are 0.
void LayerCullDistances_Merge(const float* light, const float* camera, float out[32]);

// Receiver-driven occlusion (caster_occlusion.cpp).
void ReceiverBounds_Gather(const SceneVisibility& visibility, const RendererGroup* groups,
                           LabeledArray<int32_t>* indices, LabeledArray<Vector3f>* corners);
void ReceiverBoundsJob_Run(void* results);
struct CasterOcclusionQueryJob {
    CullingResults* results;
    uint64_t query;
    float lightDirection[3];
};
void CasterOcclusionQueryJob_Run(void* job);

}  // namespace orrery
