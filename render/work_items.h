// GPU work items that scripts queue: draw nodes made from a script's creation
// record, taken from per-size pools, given the default state block and the
// draw's parameters, and registered in the draw-node list of the object they
// are drawn for (the default list without one). The submission queue keeps
// what scripts submit by position or by record. Main thread.
//
//   WorkItemParams params = ...;   // the bindings read the script's record
//   WorkItem* item = WorkItem_New(kWorkItemBytesC, WorkItemType::kC);
//   ... per-type values, StateBlock_Apply ...
//   item = WorkItem_Finish(params, item);   // registered, or null
//
// What no module settles yet, and the forms taken here:
// - The script record's fields map onto a draw's parameters as
//   ScriptWorkItemParams says (the bindings read it, its references only
//   where they name live managed objects); the two handle objects give
//   their native pointers, which the item does not keep.
// - No module draws work items yet: an item adds no draw item to a frame.
// - WorkItemFactory_CreateB and _CreateFromList make items like the other
//   factories (a list item keeps the record count, not the records).
// - WorkItem_SubmitPosition and _SubmitNative append to the submission
//   queue; the three forwards read it, clear it and count the live items.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/device/device_handles.h"
#include "render/loop/draw_nodes.h"
#include "render/loop/state_block.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

class EngineObject;

// The creation record as scripts lay it out.
struct ScriptWorkItemParams {
    // Four 32-bit values.
    uint32_t layer;
    uint32_t renderingLayerMask;
    uint32_t secondMask;
    uint32_t sortValue;
    // The draw's world bounds as a sphere (centre, radius); a negative
    // radius: none (the item is culled until bounds are given).
    float boundsSphere[4];
    // Instance id of the object the item is drawn for (low 32 bits), 0: none.
    uint64_t targetKey;
    ScriptObject* materialHandle;  // managed handle object: its first field is the native pointer
    int32_t motionMode;
    int32_t shadowMode;
    ScriptObject* propertyHandle;
    int32_t kind;
    ScriptObject* kindObject;  // an engine object's wrapper, or null
};
static_assert(sizeof(ScriptWorkItemParams) == 80);

// Its native form.
struct WorkItemParams {
    DrawParameters draw;
    AABB bounds;  // the params' state part: local and world bounds alike
    void* material;
    void* propertySource;
    int32_t kind;
    EngineObject* kindObject;
};

enum class WorkItemType : uint8_t { kA, kB, kC, kD, kE, kF, kMaterial, kMaterialB, kMesh, kMeshB, kList };

// The item sizes of the three pools.
inline constexpr uint32_t kWorkItemBytesSmall = 336;   // B
inline constexpr uint32_t kWorkItemBytesMiddle = 360;  // A, C, D, material and mesh items
inline constexpr uint32_t kWorkItemBytesLarge = 368;   // E, F, list items
// Bits of the item flags (the state block's flag word) set here.
inline constexpr uint32_t kWorkItemLayerObjectBits = 0x6000;
inline constexpr uint32_t kWorkItemKindShift = 15;
inline constexpr uint32_t kWorkItemKindMask = 0x38000;
inline constexpr uint16_t kWorkItemBlockLabel = 83;

class WorkItem final : public DrawNode {
public:
    ~WorkItem() override;
    int32_t AddDrawItem(DrawNodeFrame* frame, DrawItemList* items, const DrawNodeRenderContext* context) override;

    WorkItemType type = WorkItemType::kA;
    int32_t kindObjectId = 0;   // kind 2 only
    int32_t layerObjectId = 0;  // with bits 13 and 14
    // The per-type argument words.
    int32_t value = 0;
    int32_t valueB = 0;
    int32_t valueC = 0;
    int32_t objectId = 0;  // D: the object; material and mesh items: the material or mesh
    BufferHandle argumentBuffer{};
    BufferHandle indexBuffer{};
    uint32_t offset = 0;
    uint32_t count = 0;
    uint64_t byteSize = 0;
};

// The pools, made at start-up; every item still alive at their destruction
// must have left its list (the render module clears the lists first).
void WorkItemPools_Create(uint32_t pageSetting);
void WorkItemPools_Destroy();
// A constructed item of the type from the pool of that size (its state block
// initialised); null when there is no pool or no memory.
WorkItem* WorkItem_New(uint32_t itemBytes, WorkItemType type);
// Items taken and not yet given back.
int32_t WorkItem_LiveCount();
// Null stays null. Otherwise the item joins the list of the object it is
// drawn for; refused, it is deleted and the answer is null.
WorkItem* WorkItem_Finish(const WorkItemParams& params, WorkItem* item);
// Bits 15 to 17 from the kind (the other bits kept); kind 2 records its
// object's instance id (0 for none).
void WorkItem_ApplyKind(WorkItem* item, const WorkItemParams& params);

// What scripts submitted; cleared by WorkItem_ClearSubmissions and at
// shutdown.
struct WorkItemSubmission {
    int32_t valueA;
    int32_t valueB;
    float position[3];
    int32_t objectId;
    uint8_t immediate;
};
// The native form of the 184-byte script record: its payload and the two
// objects it names.
struct ScriptWorkItemRecord {
    uint8_t payload[168];
    ScriptObject* objectA;
    ScriptObject* objectB;
};
static_assert(sizeof(ScriptWorkItemRecord) == 184);
struct WorkItemRecord {
    uint8_t payload[168];
    EngineObject* objectA;
    EngineObject* objectB;
};
void WorkItem_SubmitPosition(int32_t valueA, int32_t valueB, const float position[3], int32_t objectId,
                             bool immediate);
void WorkItem_SubmitNative(WorkItemRecord* record);
const LabeledArray<WorkItemSubmission>& WorkItem_Submissions();
void WorkItem_ClearSubmissions();

}  // namespace orrery
