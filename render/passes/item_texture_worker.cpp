/*
 * Draws a camera's items again through render nodes that are sorted and split among device jobs.
 * Each of the three entry points builds a RenderNodeList with CreateList, adds nodes through
 * RenderNodeList_AddNode, and passes the list to RenderNodeList_Submit, which takes over the
 * caller's reference. Submit schedules the sort first and hands its fence to the device together
 * with the draw jobs, since RenderJob_DrawNodes walks ranges of the sorted array. No node may be
 * added once Submit has begun, because the sort job holds raw pointers into the node storage.
 */
#include "render/passes/item_texture_worker.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/loop/render_loop_context.h"
#include "render/passes/draw_batch_context.h"
#include "render/state/builtin_value_writers.h"
#include "render/camera/engine_render_services.h"
#include "services/jobs/job_queue.h"

namespace orrery {

// Copied into a list when the list is built, so a later change does not reach lists already
// submitted. The filtered worker takes its byte as an argument instead.
uint8_t g_itemTextureWorkerByte = 0;

namespace {

constexpr MemoryLabel kTempLabel = 1;
// The key keeps 14 bits of this, so items without sub-meshes group under 0x3FFF.
constexpr uint16_t kNoSubMeshGrouping = 0xFFFF;

// Allocated when the sort is scheduled and owned by the job from then on; SortJob releases it.
struct SortArgument {
    RenderNodeListEntry* first;
    RenderNodeListEntry* end;
    uint64_t count;
    uint8_t filteredOrder;
};

// The filtered texture's own order: by key, then by item, so equal keys
// keep their items together.
bool FilteredLess(const RenderNodeListEntry& a, const RenderNodeListEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.itemIndex != b.itemIndex) return a.itemIndex < b.itemIndex;
    // The slot settles the last tie. std::sort is not stable, so without it the nodes of one item
    // with equal keys could come out in any order.
    return a.slotIndex < b.slotIndex;
}

void SortJob(void* data) {
    auto* argument = static_cast<SortArgument*>(data);
    if (argument->filteredOrder != 0)
        std::sort(argument->first, argument->end, FilteredLess);
    else
        RenderNodeList_SortNodes(argument->first, argument->end);
    // The label must be the one RenderNodeList_ScheduleSort allocated the argument with.
    MemoryLabel_Release(argument, kItemTextureLabel, __FILE__, __LINE__);
}

// The current camera's world-to-camera matrix (identity without one).
void CurrentWorldToCamera(float out[16]) {
    int32_t id = RenderLoopCurrent.cameraId;
    // An id that resolves to nothing, or to an object that is not a Camera, leaves the pointer
    // null and falls through to the identity matrix.
    auto* camera = id != 0 ? dynamic_cast<Camera*>(ResolveInstanceId(&id)) : nullptr;
    if (camera != nullptr) {
        std::memcpy(out, Camera_GetWorldToCamera(camera), 16 * sizeof(float));
        return;
    }
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(out, kIdentity, sizeof(kIdentity));
}

// The caller passes its own __LINE__, so the allocation is recorded against the worker that asked
// for it. The caller owns the new list's first reference until it gives the list to
// RenderNodeList_Submit.
RenderNodeList* CreateList(PassItemList* items, int line) {
    void* memory = MemoryLabel_Allocate(sizeof(RenderNodeList), alignof(RenderNodeList), kItemTextureLabel,
                                        __FILE__, line);
    auto* list = new (memory) RenderNodeList(items);
    CurrentWorldToCamera(list->worldToCamera);
    // One node per item is only a starting capacity: items with several matching slots make the
    // array grow as nodes are added.
    LabeledArray_Reserve(list->nodes, PassItemList_Count(items), true);
    return list;
}

// A missing tag name gives 0, which the pass lookup treats as no tag and answers with the shader's
// first pass.
uint32_t TagId(const ShortString* tagName) {
    uint32_t id = 0;
    if (tagName == nullptr) return id;
    ShortStringView text;
    ShortString_AsView(*tagName, &text);
    ReplacementTag_ToId(&id, text.data, text.length);
    return id;
}

// Measured at the centre of the item's world box, so the slots of one item share a single depth.
float ItemViewDepth(const RenderNodeList* list, const DrawItem& item) {
    return RenderNode_ViewDepth(list->worldToCamera, item.nodeData.worldBox.center);
}

// A node for each material slot of item i that has a pass for the lookup.
void AddItemNodes(RenderNodeList* list, uint32_t i, const ShaderPassLookup& lookup) {
    const DrawItem& item = list->items->list->items.data[i];
    const DrawItemPassFields& fields = list->items->fields[i];
    const float depth = ItemViewDepth(list, item);
    for (uint32_t s = 0; s < fields.materialSlotCount; ++s)
        RenderNodeList_AddNode(list, i, item, fields, s, depth, lookup);
}

}  // namespace

// Packs the sort fields so that one integer comparison orders nodes by pass first, then grouping,
// depth, material and first sub-mesh. Fields are cut to their width, so different values can share
// bits: a grouping value of 0x12345678 contributes 0x1678 at bit 42 and 0x5678 at bit 0.
uint64_t RenderNode_MakeKey(int32_t passIndex, uint32_t groupingValue, uint16_t subMeshCount, float viewDepth,
                            uint32_t materialValue, uint16_t firstSubMesh) {
    const uint64_t grouping14 = (subMeshCount != 0 ? groupingValue : kNoSubMeshGrouping) & 0x3FFFu;
    // Dropping 22 bits leaves the sign, the eight exponent bits and one mantissa bit. A depth of
    // 12.5 is 0x41480000 and becomes 0x105, the same as any depth from 12 up to but not including
    // 16.
    const uint64_t depth10 = std::bit_cast<uint32_t>(viewDepth) >> 22;
    return (uint64_t{static_cast<uint8_t>(passIndex)} << 56) | (grouping14 << 42) | (depth10 << 32) |
           (uint64_t{(materialValue >> 1) & 0xFFu} << 24) | (uint64_t{firstSubMesh & 0xFFu} << 16) |
           (groupingValue & 0xFFFFu);
}

uint32_t RenderNode_MaterialValue(const Material* material) {
    // Slots that share a material get the same value and so the same material bits in the key. The
    // cast keeps the bit pattern of a negative id.
    return material != nullptr ? static_cast<uint32_t>(material->instanceId) : 0u;
}

void RenderNodeList_SortNodes(RenderNodeListEntry* first, RenderNodeListEntry* end) {
    std::sort(first, end, [](const RenderNodeListEntry& a, const RenderNodeListEntry& b) {
        return RenderNodeListEntry_Less(a, b);
    });
}

float RenderNode_ViewDepth(const float* m, const float* p) {
    // The third row of a column-major matrix times the point with w = 1, which is the camera-space
    // z.
    return m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
}

uint32_t RenderNodeList_JobCount(uint32_t deviceAnswer, uint32_t nodeCount) {
    // The added 1 gives zero nodes one job, and the outer maximum keeps a device answer of 0 from
    // making RenderNodeList_Submit divide by zero. For 1001 nodes and an answer of 8, the result
    // is min(8, 3 + 1) = 4.
    return std::max<uint32_t>(1, std::min(deviceAnswer, nodeCount / kNodesPerJobTarget + 1));
}

RenderNodeList::RenderNodeList(PassItemList* source) : RefCountedObject(kItemTextureLabel), items(source) {
    PassItemList_Retain(items);
    LabeledArray_Init(nodes, kItemTextureLabel);
}

RenderNodeList::~RenderNodeList() {
    // The sort job writes into nodes, so it has to finish before the storage is freed.
    if (sortFence.job != nullptr) JobFence_Wait(JobSystem_Global(), sortFence, 1);
    LabeledArray_Free(nodes);
    PassItemList_Release(items);
}

// Of the caller's state, this constructor copies just the render-state flags. Each job has its own
// state object, so its changes to the flags do not reach the other jobs.
RenderJob::RenderJob(const PassDrawState& caller)
    : RefCountedObject(kItemTextureLabel), state(kItemTextureLabel) {
    state.renderStateFlags = caller.renderStateFlags;
    state.batching = 0;
    state.immediate = 1;
}

void RenderNodeList_AddNode(RenderNodeList* list, uint32_t itemIndex, const DrawItem& /*item*/,
                            const DrawItemPassFields& fields, uint32_t slotIndex, float viewDepth,
                            const ShaderPassLookup& lookup) {
    if (slotIndex >= fields.materialSlotCount || fields.materialSlots == nullptr) return;
    const auto* material = static_cast<const Material*>(fields.materialSlots[slotIndex].material);
    if (material == nullptr) return;
    // Each slot asks with the caller's lookup: a lookup that named the slot's
    // own shader must not carry over to the next slot.
    ShaderPassLookup own = lookup;
    const int32_t pass = Shader_FindShadowCasterPass(Material_Shader(material), &own);
    // No matching pass means no node. This also keeps -1 out of the key, where the cast to eight
    // bits would turn it into pass 255.
    if (pass < 0) return;
    RenderNodeListEntry node{};
    node.key = RenderNode_MakeKey(pass, fields.groupingValue, fields.subMeshCount, viewDepth,
                                  RenderNode_MaterialValue(material), fields.firstSubMesh);
    node.itemIndex = itemIndex;
    node.passIndex = pass;
    // The lookup leaves the shader that owns the found pass here, which may be the material's own
    // or the replacement. The pass index is meaningful for that shader alone.
    node.shader = own.replacement;
    node.slotIndex = slotIndex;
    node.carried[0] = fields.carried[0];
    node.carried[1] = fields.carried[1];
    node.carriedValue = fields.carriedValue;
    LabeledArray_PushBack(list->nodes, node);
}

void RenderNodeList_ScheduleSort(RenderNodeList* list, JobFence* fenceSlot, RenderNodeListEntry* first,
                                 RenderNodeListEntry* end, const JobFence* dependency) {
    // With nothing to sort, the slot's fence stays as it was, so callers must allow for a fence
    // without a job.
    if (first == end) return;
    void* memory = MemoryLabel_Allocate(sizeof(SortArgument), alignof(SortArgument), kItemTextureLabel,
                                        __FILE__, __LINE__);
    // Without a list the range gets the tagged order.
    auto* argument = new (memory) SortArgument{first, end, static_cast<uint64_t>(end - first),
                                               list != nullptr ? list->filteredOrder : uint8_t{0}};
    // The slot's previous sort must be done before its fence is replaced.
    JobFence_Settle(fenceSlot, dependency != nullptr && dependency->job == fenceSlot->job &&
                                   dependency->id == fenceSlot->id && fenceSlot->job != nullptr);
    *fenceSlot = JobQueue_Schedule(JobSystem_Global(), {SortJob}, argument, dependency);
}

void RenderNodeList_Submit(RenderNodeList* list, const PassDrawState* drawState) {
    RenderNodeListEntry* first = list->nodes.data;
    // The pointers taken here stay valid because nothing is appended to the nodes after this call.
    RenderNodeList_ScheduleSort(list, &list->sortFence, first, first + list->nodes.count, nullptr);
    GraphicsDevice* device = GetGraphicsDevice();
    const auto count = static_cast<uint32_t>(list->nodes.count);
    const PassDrawState defaults;
    const PassDrawState& state = drawState != nullptr ? *drawState : defaults;
    // Without a device there is nothing to draw, but the sort may still be running on the list's
    // storage. It is waited for before the submitter's reference goes.
    if (device == nullptr) {
        if (list->sortFence.job != nullptr) JobFence_Wait(JobSystem_Global(), list->sortFence, 1);
        list->sortFence = {};
        RefCounted_Release(&list->refHeader);
        return;
    }
    // Raised to at least 1 before the cast, since a negative answer would otherwise turn into a
    // huge unsigned count and lift the device's limit.
    const auto answer = static_cast<uint32_t>(std::max(Device_GetJobCount(device, count), 1));
    const uint32_t jobs = RenderNodeList_JobCount(answer, count);
    const uint32_t perJob = count / jobs;
    const size_t arrayBytes = size_t{jobs} * sizeof(RenderJobRecord*);
    RenderJobRecord* stackArray[kJobPointerStackBytes / sizeof(RenderJobRecord*)];
    // With eight-byte pointers, 249 jobs need 1992 bytes, and 1999 is below 2000, so they fit on
    // the stack; 250 jobs go to the heap.
    const bool onStack = arrayBytes + 7 < kJobPointerStackBytes;
    auto** pointers = onStack ? stackArray
                              : static_cast<RenderJobRecord**>(MemoryLabel_Allocate(
                                    arrayBytes, alignof(RenderJobRecord*), kTempLabel, __FILE__, __LINE__));
    for (uint32_t k = 0; k < jobs; ++k) {
        void* memory = MemoryLabel_Allocate(sizeof(RenderJob), alignof(RenderJob), kItemTextureLabel,
                                            __FILE__, __LINE__);
        auto* job = new (memory) RenderJob(state);
        job->firstNode = k * perJob;
        // The last job also takes the remainder of the division: 1001 nodes in 4 jobs give 250,
        // 250, 250 and 251.
        job->nodeCount = k + 1 == jobs ? count - job->firstNode : perJob;
        // RenderJobRecord is the second base of RenderJob, so this conversion may move the
        // address. Getting the job back needs a static_cast, as below and in RenderJob_DrawNodes.
        pointers[k] = job;
    }
    Device_RunRenderJobs(device, static_cast<int32_t>(jobs), RenderJob_DrawNodes, pointers, list,
                         &list->sortFence);
    // Clearing the fence keeps the list's destructor from waiting on it.
    list->sortFence = {};
    for (uint32_t k = 0; k < jobs; ++k) RefCounted_Release(&static_cast<RenderJob*>(pointers[k])->refHeader);
    if (!onStack) MemoryLabel_Release(pointers, kTempLabel, __FILE__, __LINE__);
    RefCounted_Release(&list->refHeader);
}

void ItemPass_ApplyItemValues(GraphicsDevice* device, const DrawItemPassFields& fields) {
    ItemValue_ApplyGlobal(device, ShaderGlobals_Get(), fields.packedValue, fields.mode);
    GlobalConstantBlock* block = device->GetGlobalConstantBlock();
    // The packed value has been applied by now; without a constant block just the winding is left
    // out.
    if (block == nullptr) return;
    const float winding =
        (fields.flagByte & kItemFlagByteMirrored) != 0 ? kItemWindingMirrored : kItemWindingNormal;
    const float value[4] = {winding, 0.0f, 0.0f, 0.0f};
    GlobalConstantBlock_WriteVector(block, BuiltinVectorId(kSlotItemWinding), value);
}

// Draws one job's range of the sorted nodes. The view matrix is loaded once per job, even for an
// empty range, while the item values are written again for each node because neighbouring nodes
// can belong to different items.
void RenderJob_DrawNodes(RenderJobRecord* record, void* nodeList) {
    auto* job = static_cast<RenderJob*>(record);
    auto* list = static_cast<RenderNodeList*>(nodeList);
    DrawItemList* items = list->items->list;
    DrawBatchContext context;
    DrawBatchContext_Init(&context, list, items, list->globalByte, 1, -1);
    // A device context assigned to the job takes precedence over the one the batch context found.
    GraphicsDevice* device = job->deviceContext != nullptr ? job->deviceContext : context.device;
    if (device != nullptr) device->SetViewMatrix(list->worldToCamera);
    const uint32_t end = job->firstNode + job->nodeCount;
    for (uint32_t n = job->firstNode; n < end && n < list->nodes.count; ++n) {
        const RenderNodeListEntry& node = list->nodes.data[n];
        if (items == nullptr || node.itemIndex >= items->items.count) continue;
        const DrawItemPassFields& fields = list->items->fields[node.itemIndex];
        const MaterialSlotEntry& slot = fields.materialSlots[node.slotIndex];
        if (device != nullptr) ItemPass_ApplyItemValues(device, fields);
        uint32_t slotIndex = node.slotIndex;
        // Extra material slots draw the last sub-mesh again: with first sub-mesh 4 and a count of
        // 2, slots 0, 1 and 2 draw 4, 5 and 5. A count of 0 leaves the slot unclamped.
        if (fields.subMeshCount != 0) slotIndex = std::min<uint32_t>(slotIndex, fields.subMeshCount - 1u);
        // Each pass of these shaders has one sub-pass.
        DrawBatchContext_DrawItemNow(&context, &job->state, static_cast<const Material*>(slot.material),
                                     node.shader, node.passIndex, 0, node.itemIndex,
                                     uint32_t{fields.firstSubMesh} + slotIndex);
    }
    job->state.renderStateFlags &= ~kRenderStateItemPassBits;
}

void ItemTextureWorker_Tagged(PassItemList* items, const Shader* replacement, const ShortString* tagName,
                              const PassDrawState* drawState) {
    const ShaderPassLookup lookup{replacement, TagId(tagName)};
    RenderNodeList* list = CreateList(items, __LINE__);
    list->globalByte = g_itemTextureWorkerByte;
    const uint32_t count = PassItemList_Count(items);
    // An empty list, or one with no matching slot, still reaches Submit, which runs one job
    // without nodes.
    for (uint32_t i = 0; i < count; ++i) AddItemNodes(list, i, lookup);
    RenderNodeList_Submit(list, drawState);
}

void ItemTextureWorker_Filtered(PassItemList* items, uint8_t flagByte, const PassDrawState* drawState) {
    const uint32_t count = PassItemList_Count(items);
    // Returns before a list exists, so no sort is scheduled and the device is not touched.
    if (count == 0) return;
    const ShaderPassLookup lookup{nullptr, 0};
    RenderNodeList* list = CreateList(items, __LINE__);
    list->globalByte = flagByte;
    list->filteredOrder = 1;
    for (uint32_t i = 0; i < count; ++i)
        if ((items->fields[i].flagWord & kItemFlagExcludedFromFiltered) != kItemFlagExcludedFromFiltered)
            AddItemNodes(list, i, lookup);
    RenderNodeList_Submit(list, drawState);
}

void ItemTextureWorker_FromPassRecords(PassItemList* items, const PassDrawRecord* records,
                                       const uint16_t* recordSlotFields, uint32_t recordCount,
                                       const ShortString* tagName, const PassDrawState* drawState) {
    const ShaderPassLookup lookup{nullptr, TagId(tagName)};
    RenderNodeList* list = CreateList(items, __LINE__);
    list->globalByte = g_itemTextureWorkerByte;
    const uint32_t count = PassItemList_Count(items);
    for (uint32_t r = 0; r < recordCount; ++r) {
        const int32_t index = records[r].itemIndex;
        // The index is tested for being negative before the cast, and a record that names no item
        // of this list is skipped.
        if (index < 0 || static_cast<uint32_t>(index) >= count) continue;
        const DrawItem& item = items->list->items.data[index];
        const DrawItemPassFields& fields = items->fields[index];
        // The slot fields run parallel to the records, so they are read with r and not with the
        // item index. Records are not merged: two that name the same item and slot add two nodes.
        RenderNodeList_AddNode(list, static_cast<uint32_t>(index), item, fields,
                               PassRecord_SlotIndex(recordSlotFields, r), ItemViewDepth(list, item), lookup);
    }
    RenderNodeList_Submit(list, drawState);
}

}  // namespace orrery
