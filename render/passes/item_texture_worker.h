// Camera texture workers: a camera that needs an extra full-screen texture
// renders its visible draw items once more into it. A worker turns the
// items into render nodes (one per material slot whose shader has a
// matching pass), sorts them on a job, cuts them into jobs and lets the
// graphics device run the jobs, each drawing its nodes at once through its
// own DrawBatchContext.
//
//   ItemTextureWorker_Tagged(items, replacement, &tagName, &drawState);
//
// The workers run on the render thread; the sort job and the draw jobs only
// read the node list and the items, which the references taken here keep
// alive until the device is done.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "core/strings/short_string.h"
#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "render/passes/draw_batch_context.h"
#include "render/passes/pass_draw_record.h"
#include "render/passes/pass_item_list.h"
#include "serialize/properties/property_sheet.h"
#include "services/jobs/job_fence.h"

namespace orrery {

inline constexpr MemoryLabel kItemTextureLabel = 2;
// Node storage of the sort job's range; the job-pointer array stays on the
// stack below this many bytes.
inline constexpr uint32_t kJobPointerStackBytes = 2000;
inline constexpr uint32_t kNodesPerJobTarget = 256;
// The constant block slot that tells a draw whether its item is mirrored,
// and the two values written to it.
inline constexpr int kSlotItemWinding = 65;
inline constexpr float kItemWindingNormal = 1.0f;
inline constexpr float kItemWindingMirrored = -1.0f;
// Render-state bits the node jobs leave cleared.
inline constexpr uint64_t kRenderStateItemPassBits = (1ull << 25) | (1ull << 26) | (1ull << 27);
// The global byte the tagged workers copy into their node lists.
extern uint8_t g_itemTextureWorkerByte;

// One node: what one material slot of one item draws with.
struct RenderNodeListEntry {
    uint64_t key;
    uint32_t itemIndex;
    int32_t passIndex;
    const Shader* shader;  // the lookup's shader
    uint32_t slotIndex;
    uint32_t carried[2];  // carried[0] is the primary sort field
    uint16_t carriedValue;
    uint16_t zero;
};

// Key bits, most significant first: 63..56 pass index; 55..42 the low 14
// bits of the grouping value (0xFFFF without sub-meshes); 41..32 the top
// ten bits of the view depth's float; 31..24 bits 1..8 of the material's
// value; 23..16 the first sub-mesh's low byte; 15..0 the grouping value.
uint64_t RenderNode_MakeKey(int32_t passIndex, uint32_t groupingValue, uint16_t subMeshCount, float viewDepth,
                            uint32_t materialValue, uint16_t firstSubMesh);
// The material's value the key groups by: its instance id.
uint32_t RenderNode_MaterialValue(const Material* material);
// Primary field ascending, then the key ascending, then the third field
// descending (the tagged workers' order).
inline bool RenderNodeListEntry_Less(const RenderNodeListEntry& a, const RenderNodeListEntry& b) {
    if (a.carried[0] != b.carried[0]) return a.carried[0] < b.carried[0];
    if (a.key != b.key) return a.key < b.key;
    return a.carriedValue > b.carriedValue;
}
void RenderNodeList_SortNodes(RenderNodeListEntry* first, RenderNodeListEntry* end);

class RenderNodeList : public RefCountedObject {
public:
    explicit RenderNodeList(PassItemList* items);  // takes a reference on the items
    ~RenderNodeList() override;                    // and drops it

    PassItemList* items;
    LabeledArray<RenderNodeListEntry> nodes;
    JobFence sortFence{};
    float worldToCamera[16];
    uint8_t globalByte = 0;
    // The filtered worker's own sort instead of the tagged order.
    uint8_t filteredOrder = 0;
};

class RenderJob : public RefCountedObject, public RenderJobRecord {
public:
    explicit RenderJob(const PassDrawState& caller);
    PassDrawState state;
    uint32_t firstNode = 0;
    uint32_t nodeCount = 0;
};

// Appends a node when the item's slot has a pass for the lookup (a copy of
// it: the lookup may name another shader, which the node keeps).
void RenderNodeList_AddNode(RenderNodeList* list, uint32_t itemIndex, const DrawItem& item,
                            const DrawItemPassFields& fields, uint32_t slotIndex, float viewDepth,
                            const ShaderPassLookup& lookup);
// Sorts, cuts into jobs, runs them on the device and drops the submitter's
// references (the node list's included).
void RenderNodeList_Submit(RenderNodeList* list, const PassDrawState* drawState);
// Nothing for an empty range; otherwise the previous job of the slot is
// settled and the sort job's fence goes into the slot.
void RenderNodeList_ScheduleSort(RenderNodeList* list, JobFence* fenceSlot, RenderNodeListEntry* first,
                                 RenderNodeListEntry* end, const JobFence* dependency);
void RenderJob_DrawNodes(RenderJobRecord* job, void* nodeList);

// Jobs for n nodes: the smaller of the device's answer and n / 256 + 1.
uint32_t RenderNodeList_JobCount(uint32_t deviceAnswer, uint32_t nodeCount);

// Slot 64 from the item's packed value and mode, and the winding slot from
// its flag byte.
void ItemPass_ApplyItemValues(GraphicsDevice* device, const DrawItemPassFields& fields);

// The view depth of a world point under a world-to-camera matrix.
float RenderNode_ViewDepth(const float* worldToCamera16, const float* point3);

void ItemTextureWorker_Tagged(PassItemList* items, const Shader* replacement, const ShortString* tagName,
                              const PassDrawState* drawState);
// Items whose flag word has both 0x40 and 0x80 set are left out; nothing at
// all happens for an empty list. Each slot draws with its own shader's first
// pass.
void ItemTextureWorker_Filtered(PassItemList* items, uint8_t flagByte, const PassDrawState* drawState);
// As the tagged worker over the given records: one node per record, for the
// material slot the record names.
void ItemTextureWorker_FromPassRecords(PassItemList* items, const PassDrawRecord* records,
                                       const uint16_t* recordSlotFields, uint32_t recordCount,
                                       const ShortString* tagName, const PassDrawState* drawState);

}  // namespace orrery
