// The 2D physics entry table: records scripts address by 64-bit handles
// {bits 0-31 index + 1; 32-63 the slot's generation}, each with its own
// reader-writer lock, the table with one more that guards the array and the
// validity of handles. An entry watches one 64-bit payload (a physics
// handle) and carries two values and a switch.
//
// Lock order: the table's lock, then an entry's; entry locks are held only
// inside a hold of the table lock. Growing the array takes the table's
// write lock, so no entry is read while it moves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/threading/rw_lock.h"

namespace orrery {

struct PhysicsEntry2D {
    RwLock64* lock;  // the entry's own lock
    uint64_t payload;
    uint32_t generation;
    uint8_t inUse;
    uint8_t reserved0[3];
    int32_t a;   // 1 when made
    int32_t b;   // 0 when made
    uint8_t c;   // set when made
    uint8_t reserved[95];
};
static_assert(sizeof(PhysicsEntry2D) == 128);
static_assert(offsetof(PhysicsEntry2D, a) == 24);

// The 16-byte value of an entry: {payload; B; A}.
struct PhysicsEntryValue16 {
    uint64_t payload;
    uint32_t word;
    uint32_t count;
};
static_assert(sizeof(PhysicsEntryValue16) == 16);

struct PhysicsEntryTable2D {
    PhysicsEntry2D* entries = nullptr;  // the storage's first record
    RwLock64 lock;
    std::vector<PhysicsEntry2D> storage;
    std::vector<std::unique_ptr<RwLock64>> entryLocks;
    std::vector<uint32_t> freeSlots;
};

PhysicsEntryTable2D* PhysicsEntryTable2D_Create();
void PhysicsEntryTable2D_Destroy(PhysicsEntryTable2D* table);

// True when the handle names a live entry; call under the table's lock.
bool PhysicsEntryHandle_TestValid(const PhysicsEntryTable2D* table, uint64_t handle);
// Fills the area from the entry (no lock of its own taken).
PhysicsEntryValue16* PhysicsEntry_GetValue16(const PhysicsEntry2D* entry, PhysicsEntryValue16* area);

// Operations that take the locks themselves. Creation answers the new
// handle; the others do nothing for a stale handle.
uint64_t PhysicsEntryTable2D_Add(PhysicsEntryTable2D* table, uint64_t payload);
void PhysicsEntryTable2D_Remove(PhysicsEntryTable2D* table, uint64_t handle);
void PhysicsEntryTable2D_SetA(PhysicsEntryTable2D* table, uint64_t handle, int32_t value);
void PhysicsEntryTable2D_SetB(PhysicsEntryTable2D* table, uint64_t handle, int32_t value);
void PhysicsEntryTable2D_SetC(PhysicsEntryTable2D* table, uint64_t handle, bool value);
void PhysicsEntryTable2D_SetPayload(PhysicsEntryTable2D* table, uint64_t handle, uint64_t payload);

// What a stale handle reads: {payload 0; B 0; A 1}, and A, B, C at their
// defaults.
inline constexpr PhysicsEntryValue16 kPhysicsEntryStaleValue{0, 0, 1};
struct PhysicsEntryValues12 {
    int32_t a;
    int32_t b;
    int32_t c;  // 0 or 1
};
static_assert(sizeof(PhysicsEntryValues12) == 12);
inline constexpr PhysicsEntryValues12 kPhysicsEntryStaleValues{1, 0, 1};
// The value before and after a change.
struct PhysicsEntryExchange2D {
    PhysicsEntryValue16 before;
    PhysicsEntryValue16 after;
};
static_assert(sizeof(PhysicsEntryExchange2D) == 32);
// Live entries, and the 16-byte value of the index-th of them in table
// order (the stale value past the last).
int32_t PhysicsEntryTable2D_CountLive(PhysicsEntryTable2D* table);
PhysicsEntryValue16 PhysicsEntryTable2D_ValueAt(PhysicsEntryTable2D* table, int32_t index);
// A, B and C of the entry when it watches the payload; the stale values
// otherwise.
PhysicsEntryValues12 PhysicsEntryTable2D_ValuesFor(PhysicsEntryTable2D* table, uint64_t handle, uint64_t payload);
// A, B and C at once (C as any nonzero word); false for a stale handle.
bool PhysicsEntryTable2D_SetValues(PhysicsEntryTable2D* table, uint64_t handle, const PhysicsEntryValues12& values);
// B raised by the amount, held within the 32-bit range; the new value.
PhysicsEntryValue16 PhysicsEntryTable2D_AddToB(PhysicsEntryTable2D* table, uint64_t handle, int32_t amount);
// The entry set to watch the payload with A; its value before and after
// (both stale for a stale handle).
PhysicsEntryExchange2D PhysicsEntryTable2D_Watch(PhysicsEntryTable2D* table, uint64_t handle, uint64_t payload,
                                                 int32_t a);
// The same with B set from the weight rounded to the nearest whole number
// (held within the 32-bit range; a non-finite weight leaves B); the new value.
PhysicsEntryValue16 PhysicsEntryTable2D_WatchWeighted(PhysicsEntryTable2D* table, uint64_t handle, uint64_t payload,
                                                      float weight, int32_t a);
// The 16-byte values of three entries at once (the stale value for each
// stale handle); with onlyLive set, stale handles leave their place zero.
struct PhysicsEntryValues48 {
    PhysicsEntryValue16 values[3];
};
static_assert(sizeof(PhysicsEntryValues48) == 48);
PhysicsEntryValues48 PhysicsEntryTable2D_ReadThree(PhysicsEntryTable2D* table, uint64_t first, uint64_t second,
                                                   uint64_t third, int32_t onlyLive);
// The 16-byte values of up to four live entries, in table order, that watch
// either payload and hold the record's A, B and C (C compared as 0 or 1),
// after skipping the first `skip` such entries (a negative skip counts as 0);
// the places past the last one found are zero.
struct PhysicsEntryValues64 {
    PhysicsEntryValue16 values[4];
};
static_assert(sizeof(PhysicsEntryValues64) == 64);
PhysicsEntryValues64 PhysicsEntryTable2D_FindMatching(PhysicsEntryTable2D* table, uint64_t first, uint64_t second,
                                                      const PhysicsEntryValues12& values, int32_t skip);

}  // namespace orrery
