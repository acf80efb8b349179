/*
 * Keeps a growing array of slots whose handles go stale once a slot is removed. Creation and
 * removal hold the table's write lock, under which a slot's inUse flag and generation change;
 * reads of values and field changes hold the table's read lock and then the lock of the entry they
 * touch. The setters funnel through Change, some by way of ChangeAnswering, which looks the handle
 * up and runs a callback on the entry. Slots freed by removal are handed out again before the
 * array grows.
 */
#include "physics2d/physics_entry_table_2d.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace orrery {
namespace {

// Handle 0x0000000200000005 splits into index 5 and generation 2; the index is one-based, so it
// names slot 4 of the array.
uint32_t IndexOf(uint64_t handle) { return static_cast<uint32_t>(handle); }
uint32_t GenerationOf(uint64_t handle) { return static_cast<uint32_t>(handle >> 32); }

// The entry of a valid handle, changed by write() under its own write lock
// inside the table's read lock.
template <class Write>
void Change(PhysicsEntryTable2D* table, uint64_t handle, Write&& write) {
    // The table's read lock is held across the callback, so the slot can neither be removed nor
    // move in memory while it is written. Testing the handle outside this hold would let a removal
    // slip in between.
    RwLock64_ReadLock(&table->lock);
    if (PhysicsEntryHandle_TestValid(table, handle)) {
        PhysicsEntry2D& entry = table->entries[IndexOf(handle) - 1];
        RwLock64_WriteLock(entry.lock);
        write(entry);
        RwLock64_WriteUnlock(entry.lock);
    }
    RwLock64_ReadUnlock(&table->lock);
}

// The same with write(entry)'s answer, or the fallback for a stale handle.
template <class R, class Write>
R ChangeAnswering(PhysicsEntryTable2D* table, uint64_t handle, R fallback, Write&& write) {
    R answer = fallback;
    Change(table, handle, [&](PhysicsEntry2D& entry) { answer = write(entry); });
    return answer;
}
PhysicsEntryValue16 ValueOf(const PhysicsEntry2D& entry) {
    PhysicsEntryValue16 value;
    return *PhysicsEntry_GetValue16(&entry, &value);
}

}  // namespace

PhysicsEntryTable2D* PhysicsEntryTable2D_Create() { return new PhysicsEntryTable2D(); }

void PhysicsEntryTable2D_Destroy(PhysicsEntryTable2D* table) { delete table; }

bool PhysicsEntryHandle_TestValid(const PhysicsEntryTable2D* table, uint64_t handle) {
    const uint32_t index = IndexOf(handle);
    // Index 0 is refused first because the slot is found by subtracting 1. inUse and generation
    // are read without the entry's lock, as they change only under the table's write lock.
    if (index == 0 || index > table->storage.size()) return false;
    const PhysicsEntry2D& entry = table->entries[index - 1];
    return entry.inUse != 0 && entry.generation == GenerationOf(handle);
}

// The two signed values are converted to unsigned words, so a b of -1 reads as 4294967295.
PhysicsEntryValue16* PhysicsEntry_GetValue16(const PhysicsEntry2D* entry, PhysicsEntryValue16* area) {
    *area = {entry->payload, static_cast<uint32_t>(entry->b), static_cast<uint32_t>(entry->a)};
    return area;
}

uint64_t PhysicsEntryTable2D_Add(PhysicsEntryTable2D* table, uint64_t payload) {
    RwLock64_WriteLock(&table->lock);
    uint32_t index;
    if (!table->freeSlots.empty()) {
        // The slot freed last is reused first, with the generation Remove gave it.
        index = table->freeSlots.back();
        table->freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(table->storage.size());
        // Each lock has its own heap block, so the pointer kept in an entry stays good when
        // push_back moves the array; the entries pointer has to be taken afresh for the same
        // reason.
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
    // The first entry of a new table gets handle 1; once removed and added again, the same slot
    // gives 0x100000001.
    const uint64_t handle = (static_cast<uint64_t>(entry.generation) << 32) | (index + 1);
    RwLock64_WriteUnlock(&table->lock);
    return handle;
}

void PhysicsEntryTable2D_Remove(PhysicsEntryTable2D* table, uint64_t handle) {
    RwLock64_WriteLock(&table->lock);
    if (PhysicsEntryHandle_TestValid(table, handle)) {
        PhysicsEntry2D& entry = table->entries[IndexOf(handle) - 1];
        entry.inUse = 0;
        // Raising the generation makes old handles fail at once. A second removal with the same
        // handle then fails the test, so the slot can't enter freeSlots twice.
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

int32_t PhysicsEntryTable2D_CountLive(PhysicsEntryTable2D* table) {
    RwLock64_ReadLock(&table->lock);
    int32_t live = 0;
    for (const PhysicsEntry2D& entry : table->storage) live += entry.inUse != 0 ? 1 : 0;
    RwLock64_ReadUnlock(&table->lock);
    return live;
}
PhysicsEntryValue16 PhysicsEntryTable2D_ValueAt(PhysicsEntryTable2D* table, int32_t index) {
    PhysicsEntryValue16 value = kPhysicsEntryStaleValue;
    RwLock64_ReadLock(&table->lock);
    int32_t live = 0;
    for (const PhysicsEntry2D& entry : table->storage) {
        // live advances only on used slots: with slots used, free, used and index 1, the third
        // slot is read. A negative index matches nothing.
        if (entry.inUse == 0 || live++ != index) continue;
        RwLock64_ReadLock(entry.lock);
        value = ValueOf(entry);
        RwLock64_ReadUnlock(entry.lock);
        break;
    }
    RwLock64_ReadUnlock(&table->lock);
    return value;
}
PhysicsEntryValues12 PhysicsEntryTable2D_ValuesFor(PhysicsEntryTable2D* table, uint64_t handle, uint64_t payload) {
    PhysicsEntryValues12 values = kPhysicsEntryStaleValues;
    RwLock64_ReadLock(&table->lock);
    if (PhysicsEntryHandle_TestValid(table, handle)) {
        const PhysicsEntry2D& entry = table->entries[IndexOf(handle) - 1];
        RwLock64_ReadLock(entry.lock);
        // The payload is compared under the entry's lock, since SetPayload or Watch may change it
        // while the table is held for reading.
        if (entry.payload == payload) values = {entry.a, entry.b, entry.c != 0 ? 1 : 0};
        RwLock64_ReadUnlock(entry.lock);
    }
    RwLock64_ReadUnlock(&table->lock);
    return values;
}
bool PhysicsEntryTable2D_SetValues(PhysicsEntryTable2D* table, uint64_t handle, const PhysicsEntryValues12& values) {
    return ChangeAnswering(table, handle, false, [&](PhysicsEntry2D& e) {
        e.a = values.a;
        e.b = values.b;
        e.c = values.c != 0 ? 1 : 0;
        return true;
    });
}
PhysicsEntryValue16 PhysicsEntryTable2D_AddToB(PhysicsEntryTable2D* table, uint64_t handle, int32_t amount) {
    return ChangeAnswering(table, handle, kPhysicsEntryStaleValue, [&](PhysicsEntry2D& e) {
        // The sum is taken in 64 bits, so 2147483647 + 1 clamps to 2147483647 instead of
        // overflowing.
        const int64_t sum = static_cast<int64_t>(e.b) + amount;
        e.b = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        return ValueOf(e);
    });
}
PhysicsEntryExchange2D PhysicsEntryTable2D_Watch(PhysicsEntryTable2D* table, uint64_t handle, uint64_t payload,
                                                 int32_t a) {
    return ChangeAnswering(table, handle, PhysicsEntryExchange2D{kPhysicsEntryStaleValue, kPhysicsEntryStaleValue},
                           [&](PhysicsEntry2D& e) {
                               const PhysicsEntryValue16 before = ValueOf(e);
                               e.payload = payload;
                               e.a = a;
                               return PhysicsEntryExchange2D{before, ValueOf(e)};
                           });
}

PhysicsEntryValue16 PhysicsEntryTable2D_WatchWeighted(PhysicsEntryTable2D* table, uint64_t handle, uint64_t payload,
                                                      float weight, int32_t a) {
    return ChangeAnswering(table, handle, kPhysicsEntryStaleValue, [&](PhysicsEntry2D& e) {
        e.payload = payload;
        e.a = a;
        if (std::isfinite(weight)) {
            // Under the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5
            // gives 4. The clamp runs in double, which holds both 32-bit limits exactly, so the
            // cast can't overflow.
            const double rounded = std::nearbyint(static_cast<double>(weight));
            e.b = static_cast<int32_t>(std::clamp<double>(rounded, INT32_MIN, INT32_MAX));
        }
        return ValueOf(e);
    });
}
PhysicsEntryValues48 PhysicsEntryTable2D_ReadThree(PhysicsEntryTable2D* table, uint64_t first, uint64_t second,
                                                   uint64_t third, int32_t onlyLive) {
    PhysicsEntryValues48 out{};
    const uint64_t handles[3] = {first, second, third};
    RwLock64_ReadLock(&table->lock);
    // One hold of the table's lock judges the three handles against the same state, but the
    // entries are locked in turn, so a write may land between two of the reads.
    for (int i = 0; i < 3; ++i) {
        if (!PhysicsEntryHandle_TestValid(table, handles[i])) {
            out.values[i] = onlyLive != 0 ? PhysicsEntryValue16{} : kPhysicsEntryStaleValue;
            continue;
        }
        const PhysicsEntry2D& entry = table->entries[IndexOf(handles[i]) - 1];
        RwLock64_ReadLock(entry.lock);
        out.values[i] = ValueOf(entry);
        RwLock64_ReadUnlock(entry.lock);
    }
    RwLock64_ReadUnlock(&table->lock);
    return out;
}

PhysicsEntryValues64 PhysicsEntryTable2D_FindMatching(PhysicsEntryTable2D* table, uint64_t first, uint64_t second,
                                                      const PhysicsEntryValues12& values, int32_t skip) {
    PhysicsEntryValues64 out{};
    const int32_t wanted = values.c != 0 ? 1 : 0;
    int32_t toSkip = std::max(skip, 0);
    int found = 0;
    RwLock64_ReadLock(&table->lock);
    for (const PhysicsEntry2D& entry : table->storage) {
        if (found == 4) break;
        if (entry.inUse == 0) continue;
        RwLock64_ReadLock(entry.lock);
        const bool matches = (entry.payload == first || entry.payload == second) && entry.a == values.a &&
                             entry.b == values.b && (entry.c != 0 ? 1 : 0) == wanted;
        // toSkip falls only on a match: with skip 2 the tests see 2, 1, 0, and the third match is
        // the first one stored. The break at four keeps found inside out.values.
        if (matches && toSkip-- <= 0) out.values[found++] = ValueOf(entry);
        RwLock64_ReadUnlock(entry.lock);
    }
    RwLock64_ReadUnlock(&table->lock);
    return out;
}

}  // namespace orrery
