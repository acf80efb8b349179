/*
 * Hands out handles to counted slots, and tells whether a slot is active only after taking in its
 * queued counter changes.
 */
#include "objects/slot_table.h"

namespace orrery {

SlotTableHandle SlotTable_Add(SlotTable* table, void* object) {
    table->slots.push_back(SlotEntry{object, 1, 0});
    return SlotTableHandle{table, 0, static_cast<uint32_t>(table->slots.size() - 1)};
}

void SlotEntry_Update(SlotEntry* entry) {
    entry->counter += entry->pending;
    entry->pending = 0;
}

int32_t SlotTableHandle_IsActive(SlotTable* table, const SlotTableHandle* handle) {
    if (table == nullptr || handle == nullptr || handle->owner != table || handle->slot >= table->slots.size())
        return -2;
    SlotEntry& entry = table->slots[handle->slot];
    // A counter of 1 with -1 pending becomes 0 here, so the call answers 0.
    SlotEntry_Update(&entry);
    if (entry.object == nullptr) return 0;
    return entry.counter > 0 ? 1 : 0;
}

}  // namespace orrery
