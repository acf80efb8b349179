// Which object ids were noted or retired since a subscriber last looked.
// Each subscriber (a graphics handle registry) owns four id sets in the
// registry: noted and retired ids of each of two id kinds. Reporting an id
// updates every subscriber's sets; a subscriber takes its four sets out in
// one step, leaving them empty. Reports cost no lock while nobody listens.
//
//   uint32_t me = IdChangeSetRegistry_Register(IdChangeSetRegistry_Instance());
//   IdChangeSetRegistry_NoteId(IdChangeSetRegistry_Instance(), 0, id);
//   IdChangeSets taken;
//   IdChangeSetRegistry_TakeSets(IdChangeSetRegistry_Instance(), me, &taken);
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/containers/dense_hash.h"
#include "core/threading/futex_mutex.h"
#include "core/memory/memory_label.h"

namespace orrery {

inline constexpr MemoryLabel kIdChangeSetsRecordLabel = 60;
inline constexpr MemoryLabel kIdChangeSetLabel = 78;

struct IdChangeSets {
    // Indexed by id kind (0 or 1).
    DenseHashSetU32 retiredIds[2] = {DenseHashSetU32(kIdChangeSetLabel), DenseHashSetU32(kIdChangeSetLabel)};
    DenseHashSetU32 notedIds[2] = {DenseHashSetU32(kIdChangeSetLabel), DenseHashSetU32(kIdChangeSetLabel)};
};

struct IdChangeSetRegistry {
    IdChangeSetRegistry() = default;
    // Frees the records of subscribers still registered.
    ~IdChangeSetRegistry();
    IdChangeSetRegistry(const IdChangeSetRegistry&) = delete;
    IdChangeSetRegistry& operator=(const IdChangeSetRegistry&) = delete;

    FutexMutex lock;
    std::atomic<int32_t> subscriberCount{0};
    DenseHashMapU32<IdChangeSets*> subscribers{kIdChangeSetsRecordLabel};
    // Subscriber ids: given-back ids are handed out again before new ones.
    std::vector<uint32_t> freeIds;
    uint32_t nextId = 1;
};

IdChangeSetRegistry* IdChangeSetRegistry_Instance();

// Returns the new subscriber's id; its sets start empty.
uint32_t IdChangeSetRegistry_Register(IdChangeSetRegistry* registry);
void IdChangeSetRegistry_Unregister(IdChangeSetRegistry* registry, uint32_t subscriberId);
// kind is 0 or 1.
void IdChangeSetRegistry_NoteId(IdChangeSetRegistry* registry, int kind, uint32_t id);
// Removes the id from the noted set of its kind and adds it to the retired one.
void IdChangeSetRegistry_RetireId(IdChangeSetRegistry* registry, int kind, uint32_t id);
// Moves the subscriber's four sets into *out (replacing its contents) and
// leaves the registry's sets empty. The subscriber must be registered.
void IdChangeSetRegistry_TakeSets(IdChangeSetRegistry* registry, uint32_t subscriberId, IdChangeSets* out);

}  // namespace orrery
