// The locks around 2D physics worlds changed from scripts: a registry of one
// record per world slot, each holding the world's reader-writer lock, a
// registry lock held only while a world's lock is looked up, and a fallback
// lock for keys that name no live world. Changes run under the write side of
// the world's lock while the settings' world-locking flag is set.
//
//   PhysicsWorldLock lock = PhysicsWorldLock_Acquire(key);   // per element
//   uint32_t held = PhysicsWorldLock_Switch(held, key);     // runs of elements
//
// Also the owner records that tie a body, shape or joint to the engine
// object that made it, found from the object's user-data word.
#pragma once

#include <array>
#include <cstdint>

#include "core/threading/rw_lock.h"
#include "objects/identity/instance_id_ref.h"
#include "physics2d/physics_ids.h"

namespace orrery {

struct PhysicsWorldRecord {
    RwLock64* lock = &ownLock;
    RwLock64 ownLock;
    // Set by scripts: the world does not advance when stepped. It holds for
    // the world of the key it was set with, not a later one in the slot.
    uint8_t paused = 0;
    uint32_t pausedKey = 0;
};
// The record's setting for the world of the key.
inline bool PhysicsWorldRecord_IsPaused(const PhysicsWorldRecord& record, uint32_t key) {
    return record.paused != 0 && record.pausedKey == key;
}

// A record per world slot, so a new world needs no registry change: the map
// from key to record is the key's number.
struct PhysicsWorldRegistry {
    std::array<PhysicsWorldRecord, kPhysicsMaxWorlds> records;
    RwLock64 lock;      // guards the lookups
    RwLock64 fallback;  // for keys that are not valid
};

// The record of a valid key (callers test the key first).
PhysicsWorldRecord* PhysicsWorldRegistry_FindRecord(PhysicsWorldRegistry* registry, const uint32_t* key);
// The world's lock, the fallback lock for a key that is not valid; takes no
// registry lock.
RwLock64* PhysicsWorldRegistry_GetWorldLock(PhysicsWorldRegistry* registry, const uint32_t* key);

// The world's write lock for one element's work, taken only while world
// locking is on (flag and registry read afresh); released at scope end.
class PhysicsWorldLock {
public:
    PhysicsWorldLock() = default;
    explicit PhysicsWorldLock(RwLock64* lock) : lock_(lock) {}
    PhysicsWorldLock(PhysicsWorldLock&& other) noexcept : lock_(other.lock_) { other.lock_ = nullptr; }
    PhysicsWorldLock& operator=(PhysicsWorldLock&&) = delete;
    ~PhysicsWorldLock() {
        if (lock_ != nullptr) RwLock64_WriteUnlock(lock_);
    }
    bool Held() const { return lock_ != nullptr; }

private:
    RwLock64* lock_ = nullptr;
};
PhysicsWorldLock PhysicsWorldLock_Acquire(uint32_t key);

// Holding the held key's lock (none: no lock), makes sure the wanted key's
// lock is held: nothing when it is the same key, else the held one released
// and the wanted one taken. Answers the key whose lock is now held, the none
// key when none is (world locking off, or an invalid wanted key).
uint32_t PhysicsWorldLock_Switch(uint32_t held, uint32_t wanted);
// Releases what PhysicsWorldLock_Switch left held.
void PhysicsWorldLock_Release(uint32_t held);

// Whether changes take the world locks now: off without a settings object.
bool PhysicsWorldLocking_IsOn();

// The engine's record of who owns a library object: the owner's instance
// id first. Empty: all zero; a body's empty record holds 3 in its sixth word
// (the body kind it returns to: none set).
struct PhysicsOwnerRecord {
    InstanceIdRef owner;
    uint32_t words[7];
};
static_assert(sizeof(PhysicsOwnerRecord) == 32);
inline constexpr uint32_t kPhysicsBodyRecordEmptyKind = 3;

// The owner record a user-data word names (null for none).
PhysicsOwnerRecord* BodyHandle_GetOwnerRecord(uint64_t userData, const uint64_t* handle);
PhysicsOwnerRecord* ShapeOrJoint_GetOwnerRecord(uint64_t userData, const uint64_t* handle);
void PhysicsOwnerRecord_ResetBody(PhysicsOwnerRecord* record);
void PhysicsOwnerRecord_Reset(PhysicsOwnerRecord* record);

}  // namespace orrery
