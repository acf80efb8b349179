// Per-renderer light and probe lists: worker jobs over ranges of a camera's
// draw items build, for every item, the lights that reach it (with
// importances) and the probe volumes that cover it; a combine step joins the
// jobs' runs into one PerRendererLists record. Item i uses entries
// [offset i, offset i + 1). Readers wait on lightJobs or probeJobs first.
//
//   LightLists_Schedule(mode, &items, lightSet, cameraPosition, &lists);
//   ProbeLists_Schedule(&items, volumes, &lists);
//   JobFence_Wait(nullptr, lists.lightJobs, 1);
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/containers/bit_set.h"
#include "render/culling/light_selection.h"
#include "render/loop/draw_item_list.h"
#include "services/hooks/hook_registry.h"
#include "services/jobs/job_queue.h"

namespace orrery {

inline constexpr uint32_t kLightOffsetLateGroupBit = 0x80000000u;
inline constexpr int32_t kLightingModePerMaterial = 3;

struct PerRendererLists {
    JobFence lightJobs;
    JobFence probeJobs;
    LightPairArray lightPairs;
    LabeledArray<uint32_t> lightOffsets;  // items + 1; bit 31: a light of groups 5..7; last: the total
    LabeledArray<uint32_t> probeIndices;
    LabeledArray<uint32_t> probeOffsets;  // items + 1; last: the total
};
// Frees the four arrays (after the fences completed).
void PerRendererLists_Release(PerRendererLists* lists);

struct ProbeVolumeEntry {
    float rotation[4];  // unit quaternion (x, y, z, w)
    float position[3];
    float halfSize[3];
    uint64_t id;
};

struct ProbeVolumeSet {
    const ProbeVolumeEntry* entries;
    uint64_t count;
};

// What the mode-3 marking reads of an item's materials: the render queue
// (negative: the shader's), the shader's queue and its pass index (-1: none).
struct LightListMaterial {
    int32_t renderQueue;
    int32_t shaderQueue;
    int32_t shaderPassIndex;
};

// What the light lists ask of the renderer side: the item's materials (the
// render passes, which build the items, answer them), and the probe setting
// of a host's pipeline settings (absent, 0).
struct PerRendererListHooks {
    // Writes up to `capacity` materials of the item; returns their number.
    int32_t (*itemMaterials)(const DrawItem& item, LightListMaterial* out, int32_t capacity);
    // The probe setting of the pipeline settings' referenced object, 0 when none.
    int32_t (*probeSetting)();
};
extern HookSlot<PerRendererListHooks> g_perRendererListHooks;
void PerRendererList_InstallHooks(const PerRendererListHooks& hooks);
void PerRendererList_UninstallHooks();

struct LightListJob {
    BitSet needsLights;
    const DrawItemList* items;
    LightCullSet lights;
    int32_t mode;
    uint32_t itemCount;
    PerRendererLists* output;
    LightPairArray* jobPairs[kMaxJobRanges];
    uint32_t* jobOffsets[kMaxJobRanges];
    uint32_t* offsets;               // itemCount entries, sliced by the jobs
    JobRange ranges[kMaxJobRanges];  // ranges[0].extra: the number of ranges
    float cameraPosition[3];
};

struct ProbeListJob {
    const DrawItemList* items;
    ProbeVolumeSet probes;
    uint32_t itemCount;
    PerRendererLists* output;
    LabeledArray<uint32_t>* jobIndices[kMaxJobRanges];
    uint32_t* jobOffsets[kMaxJobRanges];
    uint32_t* offsets;
    JobRange ranges[kMaxJobRanges];
};

// Items per job: about 500 item-light pairs or 2000 item-volume pairs a job.
uint32_t LightLists_ItemsPerJob(uint64_t itemCount, uint64_t lightCount);
uint32_t ProbeLists_ItemsPerJob(uint64_t itemCount, uint64_t volumeCount);

void LightLists_Schedule(int32_t mode, const DrawItemList* items, const LightCullSet& lights,
                         const float cameraPosition[3], PerRendererLists* output);
void LightLists_MarkItems(const DrawItemList* items, uint32_t itemCount, int32_t mode, BitSet* needsLights,
                          bool leadingLight);
void LightLists_RunJob(void* job, uint32_t jobIndex);
void LightLists_Combine(void* job);

void ProbeLists_Schedule(const DrawItemList* items, const ProbeVolumeSet& probes, PerRendererLists* output);
void ProbeLists_RunJob(void* job, uint32_t jobIndex);
void ProbeLists_Combine(void* job);

}  // namespace orrery
