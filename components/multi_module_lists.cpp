/*
 * Edits the id and record lists in place. Adding and padded writes go through TryReserve, which
 * changes the list only once it holds new storage, so a refused growth leaves it intact. Removals
 * share two helpers that compact the elements and keep their order and the storage. The filter and
 * the stale-record checks resolve ids at the moment of the call, so their answers can change when
 * an object goes away.
 */
#include "components/multi_module_lists.h"

#include <algorithm>

#include "core/memory/memory_label.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Storage for at least n elements, doubling from 1 as the lists grow; a
// request past the lists' limit, or one the allocator refuses, leaves the
// list as it was and answers false.
template <class T>
bool TryReserve(LabeledArray<T>& list, uint64_t n) {
    if (n <= list.Capacity()) return true;
    if (n > kModuleListMaxCount) return false;
    // The cap keeps doubling within the limit, and the max covers an empty list: capacity 0 gives
    // 1, capacity 4 asked for 5 gives 8.
    const uint64_t capacity = std::max(n, std::min(2 * list.Capacity(), kModuleListMaxCount));
    const size_t bytes = MemoryLabel_ArrayBytes(capacity, sizeof(T));
    LabelledAllocator* allocator = LabelledAllocator_Instance();
    // Borrowed storage is not the list's to reallocate, so it is replaced by a fresh block and its
    // elements are copied below; owned storage brings its elements along.
    void* storage =
        list.IsBorrowed()
            ? AllocLabeled(allocator, bytes, alignof(T), list.label, 0, __FILE__, __LINE__)
            : ReallocLabeled(allocator, list.data, bytes, alignof(T), list.label, 0, __FILE__, __LINE__);
    if (storage == nullptr) return false;
    if (list.IsBorrowed() && list.count != 0) MemCopy(storage, list.data, list.count * sizeof(T));
    list.data = static_cast<T*>(storage);
    list.capacityWord = capacity * 2;
    return true;
}

// Moves the elements after the index down over it.
template <class T>
void CloseGap(LabeledArray<T>& list, uint64_t index) {
    // The index must be below count, or this unsigned subtraction wraps. With count 5 and index 1,
    // three elements move down to 1..3.
    const uint64_t tail = list.count - index - 1;
    if (tail != 0) MemCopy(list.data + index, list.data + index + 1, tail * sizeof(T));
    --list.count;
}

// Kept elements are written at or before the slot being read, so none is lost: removing 7 from {7,
// 3, 7, 5} leaves {3, 5} and returns 2.
template <class T, class Match>
uint64_t RemoveWhere(LabeledArray<T>& list, Match match) {
    uint64_t kept = 0;
    for (uint64_t i = 0; i < list.count; ++i)
        if (!match(list.data[i])) list.data[kept++] = list.data[i];
    const uint64_t removed = list.count - kept;
    list.count = kept;
    return removed;
}

}  // namespace

bool ModuleObjectIdList_InRange(uint64_t count, int32_t index) {
    return index >= 0 && static_cast<uint64_t>(index) < count;
}

bool ModuleObjectIdList_Add(ModuleObjectIdList& list, uint32_t id) {
    if (!TryReserve(list, list.count + 1)) return false;
    list.data[list.count++] = id;
    return true;
}

bool ModuleObjectIdList_RemoveAt(ModuleObjectIdList& list, int32_t index) {
    if (!ModuleObjectIdList_InRange(list.count, index)) return false;
    CloseGap(list, static_cast<uint64_t>(index));
    return true;
}

uint64_t ModuleObjectIdList_Remove(ModuleObjectIdList& list, uint32_t id) {
    return RemoveWhere(list, [id](uint32_t element) { return element == id; });
}

bool ModuleObjectIdList_SetAtPadded(ModuleObjectIdList& list, int32_t index, uint32_t id) {
    const uint64_t at = index < 0 ? 0 : static_cast<uint64_t>(index);
    // Index 5 on a list of 2 reserves 6, zeroes slots 2 to 5 and then stores the id in slot 5.
    if (at >= list.count) {
        if (!TryReserve(list, at + 1)) return false;
        std::fill(list.data + list.count, list.data + at + 1, 0u);
        list.count = at + 1;
    }
    list.data[at] = id;
    return true;
}

void ModuleObjectIdList_Clear(ModuleObjectIdList& list) { list.count = 0; }

bool ModuleObjectFilter_Accepts(int32_t mode, uint32_t mask, const ModuleObjectIdList& list, int32_t id) {
    const auto* component = dynamic_cast<const Component*>(ModuleObject_Resolve(id));
    // The cast passes a null on, so this test covers unresolved ids as well as objects that are
    // not components.
    if (component == nullptr || component->owner == nullptr) return false;
    if (!GameEntity_IsActiveCached(component->owner) || !component->IsSelectable()) return false;
    // The layer taken as unsigned, so a negative one names a bit too.
    if (mode != 1 && (mask >> (static_cast<uint32_t>(component->owner->layer) & 31u) & 1u) != 0) return true;
    // Mode 1 gets here without a mask test, mode 2 after finding its bit clear.
    if (mode == 0) return false;
    for (const uint32_t listed : list)
        if (listed == static_cast<uint32_t>(id)) return true;
    return false;
}

uint32_t ModuleObjectIdList_IdAt(const ModuleObjectIdList& list, int32_t index) {
    return ModuleObjectIdList_InRange(list.count, index) ? list.data[index] : 0;
}

EngineObject* ModuleObject_Resolve(int32_t id) { return id != 0 ? ResolveInstanceId(&id) : nullptr; }

uint64_t ModuleObjectRecordList_LiveCount(const ModuleObjectRecordList& list) {
    // Only a lone record is resolved; two or more are counted even if their objects are gone.
    if (list.count == 1 && ModuleObject_Resolve(list.data[0].objectId) == nullptr) return 0;
    return list.count;
}

void ModuleObjectRecordList_DropStale(ModuleObjectRecordList& list) {
    if (list.count == 1 && ModuleObjectRecordList_LiveCount(list) == 0) list.count = 0;
}

void ModuleObjectRecordList_RemoveAt(ModuleObjectRecordList& list, uint64_t index) { CloseGap(list, index); }

uint64_t ModuleObjectRecordList_RemoveObject(ModuleObjectRecordList& list, int32_t objectId) {
    return RemoveWhere(list, [objectId](const ModuleObjectRecord& r) { return r.objectId == objectId; });
}

}  // namespace orrery
