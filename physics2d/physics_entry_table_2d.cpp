#include "physics2d/physics_entry_table_2d.h"

namespace orrery {
namespace {

uint32_t IndexOf(uint64_t handle) { return static_cast<uint32_t>(handle); }
uint32_t GenerationOf(uint64_t handle) { return static_cast<uint32_t>(handle >> 32); }

// The entry of a valid handle, changed by write() under its own write lock
// inside the table's read lock.
template <class Write>
void Change(PhysicsEntryTable2D* table, uint64_t handle, Write&& write) {
    RwLock64_ReadLock(&table->lock);
    if (PhysicsEntryHandle_TestValid(table, handle)) {
        PhysicsEntry2D& entry = table->entries[IndexOf(handle) - 1];
        RwLock64_WriteLock(entry.lock);
        write(entry);
        RwLock64_WriteUnlock(entry.lock);
    }
    RwLock64_ReadUnlock(&table->lock);
}

}  // namespace

PhysicsEntryTable2D* PhysicsEntryTable2D_Create() { return new PhysicsEntryTable2D(); }

void PhysicsEntryTable2D_Destroy(PhysicsEntryTable2D* table) { delete table; }

bool PhysicsEntryHandle_TestValid(const PhysicsEntryTable2D* table, uint64_t handle) {
    const uint32_t index = IndexOf(handle);
    if (index == 0 || index > table->storage.size()) return false;
    const PhysicsEntry2D& entry = table->entries[index - 1];
    return entry.inUse != 0 && entry.generation == GenerationOf(handle);
}

PhysicsEntryValue16* PhysicsEntry_GetValue16(const PhysicsEntry2D* entry, PhysicsEntryValue16* area) {
    *area = {entry->payload, static_cast<uint32_t>(entry->b), static_cast<uint32_t>(entry->a)};
    return area;
}

uint64_t PhysicsEntryTable2D_Add(PhysicsEntryTable2D* table, uint64_t payload) {
    RwLock64_WriteLock(&table->lock);
    uint32_t index;
    if (!table->freeSlots.empty()) {
        index = table->freeSlots.back();
        table->freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(table->storage.size());
        table->entryLocks.push_back(std::make_unique<RwLock64>());
        table->storage.push_back(PhysicsEntry2D{});
        table->storage.back().lock = table->entryLocks.back().get();
        table->entries = table->storage.data();
    }
    PhysicsEntry2D& entry = table->entries[index];
    entry.payload = payload;
    entry.inUse = 1;
    entry.a = 1;
    entry.b = 0;
    entry.c = 1;
    const uint64_t handle = (static_cast<uint64_t>(entry.generation) << 32) | (index + 1);
    RwLock64_WriteUnlock(&table->lock);
    return handle;
}

void PhysicsEntryTable2D_Remove(PhysicsEntryTable2D* table, uint64_t handle) {
    RwLock64_WriteLock(&table->lock);
    if (PhysicsEntryHandle_TestValid(table, handle)) {
        PhysicsEntry2D& entry = table->entries[IndexOf(handle) - 1];
        entry.inUse = 0;
        ++entry.generation;
        table->freeSlots.push_back(IndexOf(handle) - 1);
    }
    RwLock64_WriteUnlock(&table->lock);
}

void PhysicsEntryTable2D_SetA(PhysicsEntryTable2D* table, uint64_t handle, int32_t value) {
    Change(table, handle, [value](PhysicsEntry2D& e) { e.a = value; });
}
void PhysicsEntryTable2D_SetB(PhysicsEntryTable2D* table, uint64_t handle, int32_t value) {
    Change(table, handle, [value](PhysicsEntry2D& e) { e.b = value; });
}
void PhysicsEntryTable2D_SetC(PhysicsEntryTable2D* table, uint64_t handle, bool value) {
    Change(table, handle, [value](PhysicsEntry2D& e) { e.c = value ? 1 : 0; });
}
void PhysicsEntryTable2D_SetPayload(PhysicsEntryTable2D* table, uint64_t handle, uint64_t payload) {
    Change(table, handle, [payload](PhysicsEntry2D& e) { e.payload = payload; });
}

}  // namespace orrery
