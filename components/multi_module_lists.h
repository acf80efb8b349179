// The object lists that module blocks of MultiModuleComponent keep: lists of
// 32-bit instance ids (0 for no object; ids repeat and stay after their
// object is gone, reading as no object) and lists of 16-byte object records.
// Plain list work only: opening the block, notifying and the live check are
// the callers'. Removal keeps the capacity; growth doubles.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

using ModuleObjectIdList = LabeledArray<uint32_t>;

// No list grows past this many elements: a script index near 2^31 would
// otherwise ask for gigabytes of padding. A growth past it is refused like
// one the allocator refuses.
inline constexpr uint64_t kModuleListMaxCount = uint64_t{1} << 24;

// Appends the id; false (list unchanged) when the list cannot grow.
bool ModuleObjectIdList_Add(ModuleObjectIdList& list, uint32_t id);
// Closes the gap at the index; false (nothing changed) for an index outside.
bool ModuleObjectIdList_RemoveAt(ModuleObjectIdList& list, int32_t index);
// Removes every element equal to the id, keeping the others' order; returns
// how many went.
uint64_t ModuleObjectIdList_Remove(ModuleObjectIdList& list, uint32_t id);
// Stores the id at the index (a negative index is 0), padding with id 0 up
// to it; false (list unchanged) when the list cannot grow that far.
bool ModuleObjectIdList_SetAtPadded(ModuleObjectIdList& list, int32_t index, uint32_t id);
// Empties the list; the storage stays.
void ModuleObjectIdList_Clear(ModuleObjectIdList& list);
// The id at the index; 0 outside the list.
uint32_t ModuleObjectIdList_IdAt(const ModuleObjectIdList& list, int32_t index);
// index within [0, count).
bool ModuleObjectIdList_InRange(uint64_t count, int32_t index);

// One record of an object-record list.
struct ModuleObjectRecord {
    int32_t objectId;
    int32_t a;  // 0..4
    int32_t b;
    float c;  // 0..the record limit
};
static_assert(sizeof(ModuleObjectRecord) == 16);

using ModuleObjectRecordList = LabeledArray<ModuleObjectRecord>;

// The count, except that a list whose only record names an object that no
// longer resolves counts as empty.
uint64_t ModuleObjectRecordList_LiveCount(const ModuleObjectRecordList& list);
// Drops a single stale record (the only one, its object gone).
void ModuleObjectRecordList_DropStale(ModuleObjectRecordList& list);
// Closes the gap at the index (the caller checked it).
void ModuleObjectRecordList_RemoveAt(ModuleObjectRecordList& list, uint64_t index);
// Removes every record of the object, keeping the others' order.
uint64_t ModuleObjectRecordList_RemoveObject(ModuleObjectRecordList& list, int32_t objectId);

// Whether the object the id names passes an object filter: it must resolve
// to a component whose entity is active and which answers IsSelectable, in
// that order; then mode 0 tests the bit (layer mod 32) of the mask, mode 1
// whether the id is listed, and mode 2 either, the mask first. Listed ids are
// compared, not resolved.
bool ModuleObjectFilter_Accepts(int32_t mode, uint32_t mask, const ModuleObjectIdList& list, int32_t id);

// The object an id names, or null (id 0, destroyed, never registered).
class EngineObject;
EngineObject* ModuleObject_Resolve(int32_t id);

}  // namespace orrery
