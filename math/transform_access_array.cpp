/*
 * Keeps a growable list of transform handles that is addressed in two ways: callers use an index,
 * storage uses a slot, and slotOfIndex and indexOfSlot are inverse maps over the first count
 * elements. A handle with a null tree is an empty element that still counts. Appends, removals and
 * SetFromComponents first complete the fence that PreparedOp stored, then change the arrays and
 * set needsRebuild. Prepare refreshes the handles through the stored instance ids and clears that
 * flag.
 */
#include "math/transform_access_array.h"

#include <cstring>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "math/transform_ops.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

bool IsEmpty(const TransformHandle& entry) { return entry.tree == nullptr; }

// One block: entries (16 bytes each) first, then slotOfIndex, indexOfSlot
// and entryIds (4 bytes each).
size_t BlockBytes(uint32_t capacity) { return size_t{capacity} * (sizeof(TransformHandle) + 3 * sizeof(uint32_t)); }

// The block's address becomes entries, which is why releasing entries frees all four arrays. For a
// capacity of 4 the arrays start at bytes 0, 64, 80 and 96, and the block is 112 bytes long.
void PlaceArrays(TransformAccessArray* array, char* block, uint32_t capacity) {
    array->entries = reinterpret_cast<TransformHandle*>(block);
    array->slotOfIndex = reinterpret_cast<uint32_t*>(block + size_t{capacity} * sizeof(TransformHandle));
    array->indexOfSlot = array->slotOfIndex + capacity;
    array->entryIds = reinterpret_cast<int32_t*>(array->indexOfSlot + capacity);
}

void ClearSlot(TransformAccessArray* array, uint32_t slot) {
    array->entries[slot] = TransformHandle{};
    array->entryIds[slot] = 0;
}

// Stores what the access names into the slot; an access that names nothing
// leaves it empty and answers false.
bool StoreAccess(TransformAccessArray* array, uint32_t index, uint32_t slot, const TransformAccess& access) {
    ClearSlot(array, slot);
    if (!TransformOps_IsValid(&access)) return false;
    TransformTree_CompletePendingFence(access.node->tree);
    array->entries[slot] = *access.node;
    TransformAccessArray_RegisterEntry(static_cast<int32_t>(access.instanceId), array, index, slot);
    return true;
}

// Appends at the end in both numberings, which keeps the maps inverse because the used slots are
// exactly 0 to count - 1. Capacity grows to twice the count plus two: 0 to 2, 2 to 6, 6 to 14. An
// access that names nothing still becomes an element, an empty one.
void Append(TransformAccessArray* array, const TransformAccess& access, bool warn) {
    TransformAccessArray_CompleteFence(array);
    if (array->count + 1 > array->capacity) TransformAccessArray_Reserve(array, 2 * int64_t{array->count} + 2);
    const uint32_t k = array->count;
    array->indexOfSlot[k] = k;
    array->slotOfIndex[k] = k;
    array->needsRebuild = 1;
    if (!StoreAccess(array, k, k, access) && warn) {
        LogRecord record;
        record.message = kTransformAccessArrayInvalidMessage;
        record.file = __FILE__;
        record.line = kTransformAccessArrayInvalidLine;
        record.kind = kLogKindValueWarning;
        LogReport(record);
    }
    array->count = k + 1;
}

// Walks slots, but unregistering takes an index, so each slot is mapped back through indexOfSlot.
// Count and maps stay as they are for the caller to reset or free.
void UnregisterAll(TransformAccessArray* array) {
    for (uint32_t slot = 0; slot < array->count; ++slot) {
        if (IsEmpty(array->entries[slot])) continue;
        TransformAccessArray_UnregisterEntry(array->entryIds[slot], array, array->indexOfSlot[slot]);
        ClearSlot(array, slot);
    }
}

}  // namespace

TransformAccessArray* TransformAccessArray_New(int32_t capacity, int32_t desiredJobCount) {
    void* memory = MemoryLabel_Allocate(sizeof(TransformAccessArray), 8, kTransformAccessArrayLabel, __FILE__, __LINE__);
    auto* array = new (memory) TransformAccessArray{};
    array->desiredJobCount = desiredJobCount;
    if (capacity != 0) TransformAccessArray_Reserve(array, capacity);
    array->needsRebuild = 1;
    HeldObject_Enter(array);
    return array;
}

void TransformAccessArray_Delete(TransformAccessArray* array) {
    if (array == nullptr) return;
    HeldObject_Leave(array);
    // A job behind the fence may still be using the arrays, so it has to finish before the block
    // is released.
    TransformAccessArray_CompleteFence(array);
    if (array->entries != nullptr) {
        UnregisterAll(array);
        MemoryLabel_Release(array->entries, kTransformAccessArrayLabel, __FILE__, kTransformAccessArrayBlockLine);
    }
    array->~TransformAccessArray();
    MemoryLabel_Release(array, kTransformAccessArrayLabel, __FILE__, __LINE__);
}

void TransformAccessArray_CompleteFence(TransformAccessArray* array) {
    if (array->fence.job == nullptr) return;
    JobFence_Complete(JobScheduler_Global(), array->fence, 1);
    array->fence = JobFence{};
}

bool TransformAccessArray_Reserve(TransformAccessArray* array, int64_t capacity, bool mayFail) {
    if (capacity < array->count) capacity = array->count;
    if (capacity <= array->capacity || capacity > int64_t{INT32_MAX}) return true;
    const auto grown = static_cast<uint32_t>(capacity);
    auto* block = static_cast<char*>(
        mayFail
            ? MemoryLabel_TryAllocate(BlockBytes(grown), 8, kTransformAccessArrayLabel, __FILE__, __LINE__)
            : MemoryLabel_Allocate(BlockBytes(grown), 8, kTransformAccessArrayLabel, __FILE__, __LINE__));
    // Nothing has been changed up to here, so a failed allocation leaves the array as it was.
    if (block == nullptr) return false;
    TransformAccessArray_CompleteFence(array);
    // Zero bytes read as a null tree, so the slots past the count start out empty.
    std::memset(block, 0, BlockBytes(grown));
    // PlaceArrays overwrites the four pointers, so the old ones are kept for the copy and the
    // release.
    TransformAccessArray old = *array;
    PlaceArrays(array, block, grown);
    if (old.entries != nullptr) {
        std::memcpy(static_cast<void*>(array->entries), old.entries, old.count * sizeof(TransformHandle));
        std::memcpy(array->slotOfIndex, old.slotOfIndex, old.count * sizeof(uint32_t));
        std::memcpy(array->indexOfSlot, old.indexOfSlot, old.count * sizeof(uint32_t));
        std::memcpy(array->entryIds, old.entryIds, old.count * sizeof(int32_t));
        MemoryLabel_Release(old.entries, kTransformAccessArrayLabel, __FILE__, kTransformAccessArrayBlockLine);
    }
    array->capacity = grown;
    return true;
}

TransformComponent* TransformAccessArray_ComponentAtSlot(const TransformAccessArray* array, uint32_t slot) {
    if (slot >= array->count || IsEmpty(array->entries[slot])) return nullptr;
    // Through the id: the entry's tree may have gone with its component.
    const int32_t id = array->entryIds[slot];
    EngineObject* object = InstanceIdMap_Lookup(&id);
    if (object == nullptr || !ClassRecord_Contains(TransformComponent_Class(), Object_ClassIndex(object)))
        return nullptr;
    auto* component = static_cast<TransformComponent*>(object);
    // The component may have changed its tree or its place in it since the entry was stored. The
    // entry is then stale and gives null until Prepare takes the new handle.
    const TransformHandle& entry = array->entries[slot];
    return component->transform.tree == entry.tree && component->transform.index == entry.index ? component
                                                                                                : nullptr;
}

void TransformAccessArray_RegisterEntry(int32_t instanceId, TransformAccessArray* array, uint32_t /*index*/,
                                        uint32_t slot) {
    array->entryIds[slot] = instanceId;
}

// Finds the slot through slotOfIndex, so that map must still be current. Only the id is zeroed;
// the handle is left to the caller.
void TransformAccessArray_UnregisterEntry(int32_t /*instanceId*/, TransformAccessArray* array, uint32_t index) {
    if (index < array->count) array->entryIds[array->slotOfIndex[index]] = 0;
}

void TransformAccessArray_UnregisterAt(TransformAccessArray* array, uint32_t index, uint32_t slot) {
    if (!IsEmpty(array->entries[slot])) TransformAccessArray_UnregisterEntry(array->entryIds[slot], array, index);
    ClearSlot(array, slot);
}

void TransformAccessArray_RegisterAt(TransformAccessArray* array, uint32_t index, uint32_t slot,
                                     TransformAccess access) {
    StoreAccess(array, index, slot, access);
}

void TransformAccessArray_AddComponentOp(TransformAccessArray* array, TransformComponent* component) {
    Append(array, component != nullptr ? TransformComponent_Access(component) : TransformAccess{}, false);
}

void TransformAccessArray_AddAccessOp(TransformAccessArray* array, const TransformAccess& access) {
    Append(array, access, true);
}

// Keeps the order of the remaining elements, at a cost that grows with the count. The index must
// be below the count.
void TransformAccessArray_RemoveAtOp(TransformAccessArray* array, uint32_t index) {
    TransformAccessArray_CompleteFence(array);
    const uint32_t slot = array->slotOfIndex[index];
    TransformAccessArray_UnregisterAt(array, index, slot);
    // Slots follow indices after a removal: the rest is laid out again in
    // index order.
    const uint32_t last = array->count - 1;
    // Copies are needed because slots need not follow indices. With slotOfIndex {1, 0, 2} and
    // index 2 removed, writing slot 0 in place would destroy the entry that slot 1 takes next.
    std::vector<TransformHandle> entries;
    std::vector<int32_t> ids;
    entries.reserve(last);
    ids.reserve(last);
    for (uint32_t i = 0; i <= last; ++i) {
        if (i == index) continue;
        entries.push_back(array->entries[array->slotOfIndex[i]]);
        ids.push_back(array->entryIds[array->slotOfIndex[i]]);
    }
    for (uint32_t i = 0; i < last; ++i) {
        array->entries[i] = entries[i];
        array->entryIds[i] = ids[i];
        array->slotOfIndex[i] = array->indexOfSlot[i] = i;
    }
    ClearSlot(array, last);
    array->count = last;
    array->needsRebuild = 1;
}

// Takes constant time by giving the last element the freed index, so order is not kept: removing
// index 1 from A, B, C, D leaves A, D, C. The index must be below the count.
void TransformAccessArray_IndexOpB(TransformAccessArray* array, uint32_t index) {
    TransformAccessArray_CompleteFence(array);
    const uint32_t slot = array->slotOfIndex[index];
    TransformAccessArray_UnregisterAt(array, index, slot);
    const uint32_t last = array->count - 1;
    const uint32_t lastSlot = array->slotOfIndex[last];
    if (index != last) {
        // The last element takes the freed slot, then the last slot is dropped
        // by moving whatever element it held there.
        array->entries[slot] = array->entries[lastSlot];
        array->entryIds[slot] = array->entryIds[lastSlot];
        array->slotOfIndex[index] = slot;
        array->indexOfSlot[slot] = index;
    }
    if (lastSlot != last) {
        // Must be read after the step above, which changes it when the removed element sat in the
        // last slot. With slotOfIndex {0, 2, 1} and index 1 removed, the last element goes into
        // slot 2, moved reads 1, and the element returns to slot 1.
        const uint32_t moved = array->indexOfSlot[last];
        array->entries[lastSlot] = array->entries[last];
        array->entryIds[lastSlot] = array->entryIds[last];
        array->slotOfIndex[moved] = lastSlot;
        array->indexOfSlot[lastSlot] = moved;
    }
    ClearSlot(array, last);
    array->count = last;
    array->needsRebuild = 1;
}

void TransformAccessArray_SetFromComponents(TransformAccessArray* array, TransformComponent* const* components,
                                            uint64_t count) {
    TransformAccessArray_CompleteFence(array);
    // Unregistering walks the old count, so it has to come before the reset.
    if (array->entries != nullptr) UnregisterAll(array);
    array->count = 0;
    if (count > INT32_MAX) return;
    TransformAccessArray_Reserve(array, static_cast<int64_t>(count));
    // Null components are appended as empty elements, so element i stands for components[i].
    for (uint64_t i = 0; i < count; ++i) TransformAccessArray_AddComponentOp(array, components[i]);
    // An empty list makes no append that would set this.
    array->needsRebuild = 1;
}

// Looks up each occupied slot's component by id and stores the handle it has now. Elements whose
// component is gone, is of another class or has no tree become empty but keep their index, and
// later calls skip them until something is stored there again.
void TransformAccessArray_Prepare(TransformAccessArray* array) {
    for (uint32_t slot = 0; slot < array->count; ++slot) {
        if (IsEmpty(array->entries[slot])) continue;
        const int32_t id = array->entryIds[slot];
        EngineObject* object = InstanceIdMap_Lookup(&id);
        if (object == nullptr || !ClassRecord_Contains(TransformComponent_Class(), Object_ClassIndex(object))) {
            ClearSlot(array, slot);
            continue;
        }
        auto* component = static_cast<TransformComponent*>(object);
        if (component->transform.tree == nullptr) {
            ClearSlot(array, slot);
            continue;
        }
        TransformTree_CompletePendingFence(component->transform.tree);
        array->entries[slot] = component->transform;
    }
    array->needsRebuild = 0;
}

// The dependency becomes the array's fence, so the next append or removal waits for that work
// before moving entries. A null dependency leaves nothing to wait for, and out is optional.
void TransformAccessArray_PreparedOp(TransformAccessArray* array, const JobFence* dependency, JobFence* out) {
    array->fence = dependency != nullptr ? *dependency : JobFence{};
    if (out != nullptr) *out = array->fence;
}

}  // namespace orrery
