// A table of counted slots and the handles that name them: a handle is the
// table it belongs to and a slot index. A slot holds an object (null when
// empty) and a use counter, which takes in the changes queued on the slot
// when it is brought up to date.
//
//   SlotTable table;
//   const SlotTableHandle handle = SlotTable_Add(&table, object);
//   SlotTableHandle_IsActive(&table, &handle);  // 1 while the counter is positive
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

struct SlotEntry {
    void* object = nullptr;  // null: the slot is empty
    int32_t counter = 0;
    int32_t pending = 0;  // counter changes not yet taken in
};

struct SlotTable {
    std::vector<SlotEntry> slots;
};

struct SlotTableHandle {
    const SlotTable* owner;
    uint32_t reserved;
    uint32_t slot;
};
static_assert(sizeof(SlotTableHandle) == 16);

// A new slot holding the object with counter 1, and its handle.
SlotTableHandle SlotTable_Add(SlotTable* table, void* object);
// Takes the queued changes into the counter.
void SlotEntry_Update(SlotEntry* entry);
// -2 for a handle of another table (or none) or a slot past the table;
// otherwise, once the slot is brought up to date, 0 for an empty slot, else
// 1 when its counter is positive and 0 otherwise.
int32_t SlotTableHandle_IsActive(SlotTable* table, const SlotTableHandle* handle);

}  // namespace orrery
