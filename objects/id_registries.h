// The two id-keyed registries scripts reach by 64-bit id.
//
// The entry registry holds entries with a name, a second name, a 16-byte
// value, a state and an engine object. Releasing an entry takes it out of
// the map at once; an entry in state 2 is freed then, any other is freed by
// a release job chained after the previous release, so releases run one
// after another in the order they were asked for.
//
//   RegistryEntry* e = EntryRegistry_Add(EntryRegistry_Get(), id, "name", "second", kRegistryEntryLoaded);
//   JobHandle done = EntryRegistry_Release(EntryRegistry_Get(), id);
//
// The name registry maps names to ids handed out from 1; a name registered
// again answers the id it already has.
//
// What the engine does with an entry (its operation, its object's operation
// and the step the release job runs before the entry is freed) comes from
// routines another layer installs; with none installed they do nothing.
// Named records: an entry added with AddWithNames under another entry's id
// is listed as {its name, its id} among that entry's named records.
//
// Threads: both registries are used from the thread that runs scripts; only
// the release jobs run on workers, and they touch nothing but their entry.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "objects/id64_map.h"
#include "objects/identity/engine_object.h"
#include "services/jobs/job_queue.h"

namespace orrery {

inline constexpr MemoryLabel kIdRegistryLabel = 62;

// Entry states the registry itself gives a meaning: 0 not loaded (its object
// must not be used), 2 freed at once on release (nor used); the rest belong
// to the engine, 1 being a loaded entry.
inline constexpr int32_t kRegistryEntryUnloaded = 0;
inline constexpr int32_t kRegistryEntryLoaded = 1;
inline constexpr int32_t kRegistryEntryDisposable = 2;

struct EntryRegistry;

struct RegistryValue {
    uint64_t words[2];
};
static_assert(sizeof(RegistryValue) == 16);

struct RegistryEntry {
    EntryRegistry* owner;
    uint64_t id;
    uint64_t parentId;  // 0: listed under no entry
    ShortString name;
    ShortString secondName;
    RegistryValue value;
    int32_t state;
    EngineObject* object;
};

struct EntryRegistryRoutines {
    void (*operation)(EntryRegistry* registry, uint64_t id) = nullptr;
    void (*objectOperation)(EngineObject* object) = nullptr;
    void (*release)(RegistryEntry* entry) = nullptr;  // on a worker, before the entry is freed
};

struct EntryRegistry {
    MemoryLabel label = kIdRegistryLabel;
    Id64Map<RegistryEntry> entries{kIdRegistryLabel};
    JobHandle lastRelease{};
    uint64_t lastAddedId = 0;
    EntryRegistryRoutines routines{};
};

// {name, value} as the entry registry lists an entry's named records.
struct RegistryNamedRecord {
    ShortString name;
    uint64_t value;
};

// The global registries, made by the objects module's install step.
EntryRegistry* EntryRegistry_Get();
void EntryRegistry_CreateGlobal();
// Waits for the release chain, then frees every entry left.
void EntryRegistry_DestroyGlobal();

// A new entry under the id; null when the id is 0 or already taken.
RegistryEntry* EntryRegistry_Add(EntryRegistry* registry, uint64_t id, const char* name, const char* secondName,
                                 int32_t state);
RegistryEntry* EntryRegistry_Find(const EntryRegistry* registry, uint64_t id);
void EntryRegistry_CollectIds(const EntryRegistry* registry, LabeledArray<uint64_t>* out);
// The named records of the entry, ordered by id; the names take out's label.
void EntryRegistry_CollectNamed(const EntryRegistry* registry, LabeledArray<RegistryNamedRecord>* out, uint64_t id);
void RegistryNamedRecords_Destroy(LabeledArray<RegistryNamedRecord>* records);
// Takes the entry out of the map; see the file comment. The all-zero handle
// for state 2 and for an id that is not registered.
JobHandle EntryRegistry_Release(EntryRegistry* registry, uint64_t id);
// A new entry (state 1, an id above every id handed out so far) listed
// under the given id; *out receives its id, or 0 when the given id is not
// registered. Returns out.
uint64_t* EntryRegistry_AddWithNames(EntryRegistry* registry, uint64_t* out, const uint64_t* id,
                                     const ShortString& first, const ShortString& second);
// "<prefix><name>" in out (constructed, label 1).
inline constexpr char kEntryRegistryPathPrefix[] = "registry/";
void EntryRegistry_FormatPath(const RegistryEntry* entry, ShortString* out);
void EntryRegistry_Operation(EntryRegistry* registry, uint64_t id);
void EntryObject_Operation(EngineObject* object);

struct IdNamedEntry {
    uint64_t id;
    ShortString name;
    MemoryLabel nameLabel;
};

struct NameRegistry {
    Id64Map<IdNamedEntry> entries{kIdRegistryLabel};
    MemoryLabel label = kIdRegistryLabel;
    uint64_t lastId = 0;
};

NameRegistry* NameRegistry_Get();
void NameRegistry_CreateGlobal();
void NameRegistry_DestroyGlobal();

// The id of the name, registering it when new.
uint64_t NameRegistry_Add(NameRegistry* registry, const ShortString& name);
void NameRegistry_CollectIds(const NameRegistry* registry, LabeledArray<uint64_t>* out);
// The address of the id's entry pointer in the map; null when the id is not
// in it.
IdNamedEntry** NameRegistry_Slot(NameRegistry* registry, uint64_t id);
// Frees the id's entry (when its slot holds one) and takes the id out of
// the map.
void NameRegistry_Remove(NameRegistry* registry, uint64_t id);
bool NameRegistry_Contains(const NameRegistry* registry, uint64_t id);

}  // namespace orrery
