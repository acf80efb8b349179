/*
 * Turns script calls into procedural draws, pooled work items and queued submissions. A factory
 * copies the script's record into native parameters, checks the range of an argument buffer if it
 * takes one, then takes an item from its pool and fills it. The simple factories share CreateItem
 * and end in WorkItem_Finish, while the material, mesh and list factories register the item
 * themselves and delete it when that is refused. Draws make no item: they test the device
 * capability and go straight to the device. The submission calls feed the queue that the forwards
 * at the end count and clear.
 */
#include "bindings/gfx/work_item_bindings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gfx/gpu_buffer_object.h"
#include "gfx/passes/immediate_drawing.h"
#include "gfx/textures/validation.h"
#include "objects/identity/engine_object.h"
#include "render/work_items.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace script {
namespace {

// The operations the capability and range checks name.
constexpr char kDrawMessage[] = "Procedural draw";
constexpr char kIndirectDrawMessage[] = "Indirect procedural draw";
constexpr char kItemMessage[] = "Work item with draw arguments";
constexpr char kIndexedItemMessage[] = "Indexed work item with draw arguments";
// Bytes per draw-argument record: 16 for the plain indirect forms, 20 for the indexed ones. A
// factory must give CheckDataRange and SetArguments the same stride, or the item would cover other
// bytes than those that were checked.
constexpr uint32_t kArgumentStride16 = 16;
constexpr uint32_t kArgumentStride20 = 20;
constexpr Matrix4x4f kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Null both for a missing buffer object and for one that has no device buffer, so the range checks
// meet the two cases as one.
const GpuBuffer* DeviceBuffer(const GpuBufferObject* buffer) { return buffer != nullptr ? buffer->device : nullptr; }
// Both of those cases give a default handle here, so callers pass optional buffers on without a
// null test of their own.
BufferHandle HandleOf(const GpuBufferObject* buffer) {
    const GpuBuffer* device = DeviceBuffer(buffer);
    return device != nullptr ? device->handle : BufferHandle{};
}
// Items refer to objects by instance id, not by pointer, and 0 stands for no object.
int32_t IdOf(const EngineObject* object) { return object != nullptr ? object->instanceId : 0; }

// The native pointer a managed handle object keeps in its first field. The
// reference is the script's record field: a word that names no live managed
// object, or one without such a field (a string, an array, a plain object),
// holds no pointer.
void* HandleTarget(ScriptObject* const* field) {
    // The reference is loaded into a local and tested before its first field is read, because the
    // read takes that field's bytes as a raw pointer and needs a field of that width.
    ScriptObject* handle = nullptr;
    ManagedRecordField_Load(&handle, field);
    return ManagedObject_HasFirstField(handle, sizeof(void*)) ? *static_cast<void**>(ScriptObject_FirstField(handle))
                                                             : nullptr;
}

// The script's creation record in its native form. Its references are read
// only where they name live managed objects of the kind they are for.
WorkItemParams WorkItemParams_FromScript(const ScriptWorkItemParams& s) {
    // Value-initialised, so a field the script's record does not supply still has a defined value.
    WorkItemParams p{};
    p.draw.layer = s.layer;
    p.draw.renderingLayerMask = s.renderingLayerMask;
    p.draw.secondMask = s.secondMask;
    p.draw.sortValue = s.sortValue;
    p.draw.targetId = static_cast<uint32_t>(s.targetKey);
    p.draw.motionMode = s.motionMode;
    p.draw.shadowMode = s.shadowMode;
    // The sphere becomes the box around it: centre (1, 2, 3) with radius 2 gives half-extents of
    // 2, so the box runs from (-1, 0, 1) to (3, 4, 5). A radius of 0 still counts as bounds, a box
    // of no size.
    const float radius = s.boundsSphere[3];
    // Not "radius < 0": a NaN radius gives no bounds either.
    p.bounds = radius >= 0.0f ? AABB{{s.boundsSphere[0], s.boundsSphere[1], s.boundsSphere[2]}, {radius, radius, radius}}
                              : kStateBlockInvalidBounds;
    // The same box is kept twice because the draw parameters travel to StateBlock_Apply as a
    // record of their own, while CreateSharedBlockItem reads only the outer copy.
    p.draw.customBounds = p.bounds;
    p.material = HandleTarget(&s.materialHandle);
    p.propertySource = HandleTarget(&s.propertyHandle);
    p.kind = s.kind;
    p.kindObject = ManagedRecordField_ToNativeObject(&s.kindObject);
    return p;
}

// The steps every simple factory shares once its buffer (if any) passed:
// the item from its pool, its per-type values, the draw's parameters, the
// kind bits, then the graphics layer's finish (with a null item too).
template <class Fill>
WorkItem* CreateItem(const WorkItemParams& params, uint32_t itemBytes, WorkItemType type, Fill fill) {
    WorkItem* item = WorkItem_New(itemBytes, type);
    if (item != nullptr) {
        // Fill writes just the values that differ between item types; the draw state and the kind
        // bits after it are the same steps for every simple factory.
        fill(item);
        // These items carry no transform, so the identity goes in and the script's box serves for
        // both bounds arguments.
        StateBlock_Apply(item, params.draw, kIdentity, nullptr, params.bounds, params.bounds);
        WorkItem_ApplyKind(item, params);
    }
    // The caller receives what the finish returns, not the local pointer, so the item should not
    // be touched after this call.
    return WorkItem_Finish(params, item);
}

// Expects that the caller has already passed the same offset, count and stride through
// CheckDataRange. Both places cast to unsigned alike, so a negative count of -1 is checked as
// 4294967295 and not as a small number.
void SetArguments(WorkItem* item, const GpuBufferObject* arguments, int32_t offset, int32_t count, uint32_t stride) {
    item->argumentBuffer = HandleOf(arguments);
    item->offset = static_cast<uint32_t>(offset);
    item->count = static_cast<uint32_t>(count);
    // Widened before multiplying: 300,000,000 records of 20 bytes are 6,000,000,000 bytes, which
    // 32 bits cannot hold. An ordinary case is 3 records of 20 bytes, giving 60.
    item->byteSize = uint64_t(item->count) * stride;
}

// The material and mesh factories: set up from the draw's owner and layer,
// the caller's shared block taken unless the item already holds one with its
// key, the layer object's bits and id, then registered directly.
WorkItem* CreateSharedBlockItem(const ScriptWorkItemParams* script, EngineObject* owner, int32_t value,
                                const SharedBlock256* block, EngineObject* layerObject, WorkItemType type,
                                EngineObject* typeObject, int32_t typeValue) {
    const WorkItemParams params = WorkItemParams_FromScript(*script);
    WorkItem* item = WorkItem_New(kWorkItemBytesMiddle, type);
    if (item == nullptr) return nullptr;
    item->value = value;
    item->objectId = IdOf(typeObject);
    item->valueB = typeValue;
    // The owner's id, not the record's targetKey, picks the draw list on this path. A null owner
    // gives 0, which selects the default list.
    const uint32_t ownerId = static_cast<uint32_t>(IdOf(owner));
    StateBlock_Setup(item, kIdentity, params.bounds, &ownerId, params.draw.layer,
                     static_cast<uint32_t>(params.draw.shadowMode), 0, kIdentity);
    SharedBlock256_AssignIfChanged(item, block, kWorkItemBlockLabel);
    WorkItem_ApplyKind(item, params);
    // The flag bits and the id are set together, so an item without a layer object carries neither
    // from here.
    if (layerObject != nullptr) {
        item->flags |= kWorkItemLayerObjectBits;
        item->layerObjectId = layerObject->instanceId;
    }
    // Registration comes last because SortKey is read from the item at this moment; a field set
    // afterwards could not affect the key it is filed under. When it is refused no list has taken
    // the item, so it is deleted here and the script gets null.
    if (!LookupAndRegisterChecked(DrawNodeLists_ForTarget(ownerId), item, kDrawNodeDefaultKey, item->SortKey())) {
        DrawNode_Delete(item);
        return nullptr;
    }
    return item;
}

}  // namespace

// Procedural draws: the capability first, then the draw-argument range for
// the indirect forms.
void Draw_Procedural(int32_t topology, int32_t vertexCount, int32_t instanceCount) {
    // Without the capability the call returns with no draw issued; the text tells the check which
    // operation was asked for.
    if (!Device_CheckCapability(kDrawMessage)) return;
    DeviceDraw_Procedural(g_drawContextWord, topology, vertexCount, instanceCount);
}
void Draw_ProceduralIndexed(int32_t topology, GpuBufferObject* indices, int32_t indexCount, int32_t instanceCount) {
    if (!Device_CheckCapability(kDrawMessage)) return;
    // A null index buffer reaches the device call as a default handle.
    DeviceDraw_Indexed(g_drawContextWord, topology, HandleOf(indices), indexCount, instanceCount, 0);
}
void Draw_ProceduralIndirect(int32_t topology, GpuBufferObject* arguments, int32_t offset) {
    if (!Device_CheckCapability(kIndirectDrawMessage)) return;
    // Exactly one record is checked: an offset of 32 asks for bytes 32 to 47 of the argument
    // buffer. The check comes before the draw, so a refused range never reaches the device.
    if (!CheckDataRange(DeviceBuffer(arguments), static_cast<uint32_t>(offset), 1, kArgumentStride16,
                        kIndirectDrawMessage))
        return;
    // Only the low 16 bits of the context word choose the path: 0x00010000 takes the direct call,
    // 0x00010002 the one on a context. The second call also serves indexed draws, so the default
    // handle fills its index buffer place here.
    if ((g_drawContextWord & 0xFFFFu) == 0)
        DeviceDraw_Indirect(topology, HandleOf(arguments), static_cast<uint32_t>(offset));
    else
        DeviceDraw_IndirectOnContext(g_drawContextWord, topology, BufferHandle{}, HandleOf(arguments),
                                     static_cast<uint32_t>(offset));
}
void Draw_ProceduralIndexedIndirect(int32_t topology, GpuBufferObject* indices, GpuBufferObject* arguments,
                                    int32_t offset) {
    if (!Device_CheckCapability(kIndirectDrawMessage)) return;
    if (!CheckDataRange(DeviceBuffer(arguments), static_cast<uint32_t>(offset), 1, kArgumentStride20,
                        kIndirectDrawMessage))
        return;
    // Unlike the form without indices, this one goes through the context call whatever the context
    // word holds.
    DeviceDraw_IndirectOnContext(g_drawContextWord, topology, HandleOf(indices), HandleOf(arguments),
                                 static_cast<uint32_t>(offset));
}

// The simple factories. A refused argument buffer creates nothing (null).
WorkItem* WorkItem_CreateA(const ScriptWorkItemParams* script, int32_t value, GpuBufferObject* arguments,
                           int32_t offset, int32_t count) {
    const WorkItemParams params = WorkItemParams_FromScript(*script);
    // The range is checked before an item is taken from the pool, so a refusal can simply return
    // with nothing to give back.
    if (!CheckDataRange(DeviceBuffer(arguments), static_cast<uint32_t>(offset), static_cast<uint32_t>(count),
                        kArgumentStride20, kIndexedItemMessage))
        return nullptr;
    return CreateItem(params, kWorkItemBytesMiddle, WorkItemType::kA, [&](WorkItem* item) {
        item->value = value;
        SetArguments(item, arguments, offset, count, kArgumentStride20);
    });
}
// Has no buffer to check, so the record goes straight into an item that keeps two plain values.
WorkItem* WorkItem_CreateB(const ScriptWorkItemParams* script, int32_t value, int32_t valueB) {
    const WorkItemParams params = WorkItemParams_FromScript(*script);
    return CreateItem(params, kWorkItemBytesSmall, WorkItemType::kB, [&](WorkItem* item) {
        item->value = value;
        item->valueB = valueB;
    });
}
WorkItem* WorkItem_CreateC(const ScriptWorkItemParams* script, int32_t value, int32_t valueB, int32_t valueC) {
    const WorkItemParams params = WorkItemParams_FromScript(*script);
    return CreateItem(params, kWorkItemBytesMiddle, WorkItemType::kC, [&](WorkItem* item) {
        item->value = value;
        item->valueB = valueB;
        item->valueC = valueC;
    });
}
WorkItem* WorkItem_CreateD(const ScriptWorkItemParams* script, int32_t value, EngineObject* object, int32_t valueB,
                           int32_t valueC) {
    const WorkItemParams params = WorkItemParams_FromScript(*script);
    return CreateItem(params, kWorkItemBytesMiddle, WorkItemType::kD, [&](WorkItem* item) {
        item->value = value;
        // Only the object's id is kept, and a null object is stored as 0.
        item->objectId = IdOf(object);
        item->valueB = valueB;
        item->valueC = valueC;
    });
}
// Works like WorkItem_CreateA but with 16-byte records: a count of 3 gives a byteSize of 48 where
// the indexed form gives 60.
WorkItem* WorkItem_CreateE(const ScriptWorkItemParams* script, int32_t value, GpuBufferObject* arguments,
                           int32_t offset, int32_t count) {
    const WorkItemParams params = WorkItemParams_FromScript(*script);
    if (!CheckDataRange(DeviceBuffer(arguments), static_cast<uint32_t>(offset), static_cast<uint32_t>(count),
                        kArgumentStride16, kItemMessage))
        return nullptr;
    return CreateItem(params, kWorkItemBytesLarge, WorkItemType::kE, [&](WorkItem* item) {
        item->value = value;
        SetArguments(item, arguments, offset, count, kArgumentStride16);
    });
}
WorkItem* WorkItem_CreateF(const ScriptWorkItemParams* script, int32_t value, GpuBufferObject* indices,
                           GpuBufferObject* arguments, int32_t offset, int32_t count) {
    const WorkItemParams params = WorkItemParams_FromScript(*script);
    if (!CheckDataRange(DeviceBuffer(arguments), static_cast<uint32_t>(offset), static_cast<uint32_t>(count),
                        kArgumentStride20, kIndexedItemMessage))
        return nullptr;
    return CreateItem(params, kWorkItemBytesLarge, WorkItemType::kF, [&](WorkItem* item) {
        item->value = value;
        // Only the argument buffer decides whether the item is created; a missing index buffer
        // leaves a default handle in the item.
        item->indexBuffer = HandleOf(indices);
        SetArguments(item, arguments, offset, count, kArgumentStride20);
    });
}

// Material and mesh items; the B forms take one more value (the pass or the
// sub-mesh).
WorkItem* WorkItem_CreateMaterialItem(const ScriptWorkItemParams* script, EngineObject* owner, int32_t value,
                                      const SharedBlock256* block, EngineObject* layerObject,
                                      EngineObject* material) {
    // The 0 fills the place of the pass. The item type, not that value, tells this item from a
    // kMaterialB item made for pass 0.
    return CreateSharedBlockItem(script, owner, value, block, layerObject, WorkItemType::kMaterial, material, 0);
}
WorkItem* WorkItem_CreateMaterialItemB(const ScriptWorkItemParams* script, EngineObject* owner, int32_t value,
                                       const SharedBlock256* block, EngineObject* layerObject,
                                       EngineObject* material, int32_t pass) {
    return CreateSharedBlockItem(script, owner, value, block, layerObject, WorkItemType::kMaterialB, material, pass);
}
WorkItem* WorkItem_CreateMeshItem(const ScriptWorkItemParams* script, EngineObject* owner, int32_t value,
                                  const SharedBlock256* block, EngineObject* layerObject, EngineObject* mesh) {
    // As with materials, the 0 only fills the sub-mesh place and kMesh marks the item as having
    // none given.
    return CreateSharedBlockItem(script, owner, value, block, layerObject, WorkItemType::kMesh, mesh, 0);
}
WorkItem* WorkItem_CreateMeshItemB(const ScriptWorkItemParams* script, EngineObject* owner, int32_t value,
                                   const SharedBlock256* block, EngineObject* layerObject, EngineObject* mesh,
                                   int32_t subMesh) {
    return CreateSharedBlockItem(script, owner, value, block, layerObject, WorkItemType::kMeshB, mesh, subMesh);
}

// A list of 64-byte records, borrowed for the call: the item keeps their
// count, and joins the list of the owner the id names (the default list for
// 0 or an id without one).
struct WorkItemListRecord {
    // The contents are opaque here and only the size matters: it must stay equal to the 64 given
    // to LabeledArray_InitViewOf, and it also scales byteSize below.
    uint8_t bytes[64];
};
WorkItem* WorkItem_CreateFromList(int32_t ownerId, int32_t value, const ScriptArrayRecord* records, int32_t extra) {
    LabeledArray<WorkItemListRecord> view;
    // A null record, null data and a negative length all count as an empty list. An empty list
    // still makes and registers an item, with a count of 0.
    const int32_t count = records != nullptr && records->data != nullptr ? std::max(records->length, 0) : 0;
    LabeledArray_InitViewOf<64>(view, count > 0 ? static_cast<WorkItemListRecord*>(records->data) : nullptr,
                                static_cast<uint64_t>(count));
    WorkItem* item = WorkItem_New(kWorkItemBytesLarge, WorkItemType::kList);
    if (item != nullptr) {
        item->value = value;
        item->valueB = extra;
        // Five records give a count of 5 and a byteSize of 320. The record pointer itself is not
        // stored, as the script's memory is borrowed only until this call returns.
        item->count = static_cast<uint32_t>(view.count);
        item->byteSize = view.count * sizeof(WorkItemListRecord);
        if (!LookupAndRegisterChecked(DrawNodeLists_ForTarget(static_cast<uint32_t>(ownerId)), item,
                                      kDrawNodeDefaultKey, item->SortKey())) {
            // Same rule as in CreateSharedBlockItem, but the pointer is cleared instead of
            // returning at once, so that the view below is still released.
            DrawNode_Delete(item);
            item = nullptr;
        }
    }
    LabeledArray_Free(view);
    return item;
}

// Submissions: by position (three floats and an object), or by the 184-byte
// record, which is written back afterwards (its objects through the barrier).
struct ScriptSubmitRecord {
    // Read in place from script memory, so the order and types of the fields are a layout
    // contract. With 8-byte pointers the reference sits at offset 16, after 12 bytes of floats and
    // 4 of padding.
    float position[3];
    ScriptObject* object;
};
void WorkItem_Submit(int32_t valueA, int32_t valueB, const ScriptSubmitRecord* record) {
    const float position[3] = {record->position[0], record->position[1], record->position[2]};
    // The managed object is reduced to its instance id before queueing, so no managed reference is
    // handed to the queue. The last argument is the only difference from WorkItem_SubmitImmediate.
    WorkItem_SubmitPosition(valueA, valueB, position, ManagedWrapper_ToInstanceId(record->object), false);
}
void WorkItem_SubmitImmediate(int32_t valueA, int32_t valueB, const ScriptSubmitRecord* record) {
    const float position[3] = {record->position[0], record->position[1], record->position[2]};
    WorkItem_SubmitPosition(valueA, valueB, position, ManagedWrapper_ToInstanceId(record->object), true);
}
// Works on a native copy because the two object fields differ in kind: managed references in the
// script's record, native pointers in the one submitted.
void WorkItem_SubmitRecord(ScriptWorkItemRecord* record) {
    WorkItemRecord native;
    std::memcpy(native.payload, record->payload, sizeof(native.payload));
    native.objectA = ManagedToNativeObject(record->objectA);
    native.objectB = ManagedToNativeObject(record->objectB);
    WorkItem_SubmitNative(&native);
    // The submission receives the native record by address and may change it, so the payload and
    // both objects are copied back from it, not left as the script wrote them.
    std::memcpy(record->payload, native.payload, sizeof(native.payload));
    ScriptObject* a = nullptr;
    ScriptObject* b = nullptr;
    NativeToManagedObject(&a, native.objectA);
    NativeToManagedObject(&b, native.objectB);
    // The references are stored through the barrier because a plain assignment into managed memory
    // would not tell the garbage collector about them.
    GcWriteBarrier(nullptr, &record->objectA, a);
    GcWriteBarrier(nullptr, &record->objectB, b);
}

// The forwards to the queue: its length, its clearing, the live items.
int32_t WorkItem_ForwardA() { return static_cast<int32_t>(WorkItem_Submissions().count); }
void WorkItem_ForwardB() { WorkItem_ClearSubmissions(); }
int32_t WorkItem_ForwardC() { return WorkItem_LiveCount(); }

}  // namespace script

namespace {

// Both functions below hand out this one table, so an entry point added above becomes part of the
// bindings only once it is listed here.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Draw_Procedural),
    ORRERY_SCRIPT_ENTRY(Draw_ProceduralIndexed),
    ORRERY_SCRIPT_ENTRY(Draw_ProceduralIndirect),
    ORRERY_SCRIPT_ENTRY(Draw_ProceduralIndexedIndirect),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateA),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateB),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateC),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateD),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateE),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateF),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateMaterialItem),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateMaterialItemB),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateMeshItem),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateMeshItemB),
    ORRERY_SCRIPT_ENTRY(WorkItem_CreateFromList),
    ORRERY_SCRIPT_ENTRY(WorkItem_Submit),
    ORRERY_SCRIPT_ENTRY(WorkItem_SubmitImmediate),
    ORRERY_SCRIPT_ENTRY(WorkItem_SubmitRecord),
    ORRERY_SCRIPT_ENTRY(WorkItem_ForwardA),
    ORRERY_SCRIPT_ENTRY(WorkItem_ForwardB),
    ORRERY_SCRIPT_ENTRY(WorkItem_ForwardC),
};

}  // namespace

BindingTable WorkItem_Bindings() { return kBindings; }

void WorkItem_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
