/*
 * Maps a world key to its slot's reader-writer lock and takes or drops the write side around
 * changes to that world. The scoped form unlocks in its destructor; the switch form carries the
 * held key from element to element, so a caller must end the run with a release. Both find the
 * lock under a brief registry read lock. The owner-record helpers are separate and take no lock.
 */
#include "physics2d/physics_world_registry.h"

#include <cstring>

#include "physics2d/physics_settings_2d.h"

namespace orrery {

PhysicsWorldRecord* PhysicsWorldRegistry_FindRecord(PhysicsWorldRegistry* registry, const uint32_t* key) {
    // Key numbers start at 1, so number 1 is records[0].
    return &registry->records[PhysicsWorldKey_Number(*key) - 1];
}

RwLock64* PhysicsWorldRegistry_GetWorldLock(PhysicsWorldRegistry* registry, const uint32_t* key) {
    if (!PhysicsIds_WorldKeyIsValid(*key)) return &registry->fallback;
    return PhysicsWorldRegistry_FindRecord(registry, key)->lock;
}

bool PhysicsWorldLocking_IsOn() {
    const PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    return settings != nullptr && settings->worldLocking != 0 && settings->registry != nullptr;
}

namespace {

// The key's lock found under the registry's read lock.
RwLock64* LookUp(PhysicsWorldRegistry* registry, uint32_t key) {
    RwLock64_ReadLock(&registry->lock);
    RwLock64* lock = PhysicsIds_WorldKeyIsValid(key) ? PhysicsWorldRegistry_FindRecord(registry, &key)->lock
                                                     : &registry->fallback;
    RwLock64_ReadUnlock(&registry->lock);
    return lock;
}

PhysicsWorldRegistry* Registry() {
    PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    return settings != nullptr ? settings->registry : nullptr;
}

}  // namespace

PhysicsWorldLock PhysicsWorldLock_Acquire(uint32_t key) {
    PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    if (settings == nullptr || settings->registry == nullptr) return PhysicsWorldLock();
    const bool locking = settings->worldLocking != 0;
    RwLock64* lock = LookUp(settings->registry, key);
    if (!locking) return PhysicsWorldLock();
    // Taken after the registry lock is dropped, so waiting on a busy world does not hold up
    // lookups.
    RwLock64_WriteLock(lock);
    return PhysicsWorldLock(lock);
}

uint32_t PhysicsWorldLock_Switch(uint32_t held, uint32_t wanted) {
    if (held != kPhysicsNoWorld && held == wanted) return held;
    // Released before the next is taken, so a run never holds two world locks and two runs
    // visiting worlds in opposite orders cannot deadlock. For keys A, A, B the second A returns
    // early.
    PhysicsWorldLock_Release(held);
    if (!PhysicsWorldLocking_IsOn() || !PhysicsIds_WorldKeyIsValid(wanted)) return kPhysicsNoWorld;
    RwLock64_WriteLock(LookUp(Registry(), wanted));
    return wanted;
}

void PhysicsWorldLock_Release(uint32_t held) {
    if (held == kPhysicsNoWorld || !PhysicsIds_WorldKeyIsValid(held)) return;
    PhysicsWorldRegistry* registry = Registry();
    if (registry == nullptr) return;
    // The locking flag is not consulted, so a lock taken while it was on is still released after
    // it goes off.
    RwLock64_WriteUnlock(PhysicsWorldRegistry_GetWorldLock(registry, &held));
}

PhysicsOwnerRecord* BodyHandle_GetOwnerRecord(uint64_t userData, const uint64_t*) {
    // The word is the record's address itself; 0 gives null.
    return reinterpret_cast<PhysicsOwnerRecord*>(static_cast<uintptr_t>(userData));
}
PhysicsOwnerRecord* ShapeOrJoint_GetOwnerRecord(uint64_t userData, const uint64_t*) {
    return reinterpret_cast<PhysicsOwnerRecord*>(static_cast<uintptr_t>(userData));
}

void PhysicsOwnerRecord_Reset(PhysicsOwnerRecord* record) { std::memset(record, 0, sizeof *record); }
void PhysicsOwnerRecord_ResetBody(PhysicsOwnerRecord* record) {
    PhysicsOwnerRecord_Reset(record);
    // The owner fills the first word, so words[4] is the sixth.
    record->words[4] = kPhysicsBodyRecordEmptyKind;
}

}  // namespace orrery
