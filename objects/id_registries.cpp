/*
 * Creates, finds and frees the heap entries behind two maps from 64-bit id to entry pointer.
 * Entries and their texts are allocated under their registry's label and freed with it, so a
 * registry has to outlive its entries and any release job still pending. A release first removes
 * the entry from the map on the calling thread and only then frees it or schedules the job, so the
 * job works on an entry that lookups no longer reach. The global getters answer null until the
 * create functions have run.
 */
#include "objects/id_registries.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "services/jobs/job_system.h"

namespace orrery {
namespace {

EntryRegistry* g_entryRegistry = nullptr;
NameRegistry* g_nameRegistry = nullptr;

// A null text still leaves a constructed, empty string, so the entry can be destroyed the same way
// in either case.
void AssignText(ShortString& s, const char* text, MemoryLabel label) {
    ShortString_InitWithLabel(s, label);
    if (text != nullptr) ShortString_Assign(s, text, std::strlen(text));
}

void FreeEntry(RegistryEntry* entry) {
    // The label is reached through the entry's owner, so the registry must still be alive here,
    // also when this runs in a release job.
    const MemoryLabel label = entry->owner->label;
    ShortString_Destroy(entry->name);
    ShortString_Destroy(entry->secondName);
    MemoryLabel_Release(entry, label, __FILE__, __LINE__);
}

// The release job: the engine's step for the entry, then the entry goes.
void ReleaseJob(void* data) {
    auto* entry = static_cast<RegistryEntry*>(data);
    if (auto release = entry->owner->routines.release) release(entry);
    FreeEntry(entry);
}

void FreeNamedEntry(IdNamedEntry* entry, MemoryLabel label) {
    ShortString_Destroy(entry->name);
    MemoryLabel_Release(entry, label, __FILE__, __LINE__);
}

}  // namespace

EntryRegistry* EntryRegistry_Get() { return g_entryRegistry; }

void EntryRegistry_CreateGlobal() {
    if (g_entryRegistry != nullptr) return;
    void* memory = MemoryLabel_Allocate(sizeof(EntryRegistry), alignof(EntryRegistry), kIdRegistryLabel, __FILE__,
                                        __LINE__);
    g_entryRegistry = new (memory) EntryRegistry();
}

void EntryRegistry_DestroyGlobal() {
    EntryRegistry* registry = g_entryRegistry;
    if (registry == nullptr) return;
    // Waiting for the last handle covers the earlier releases too, since each job is scheduled
    // after the one before. This has to come before the registry is destroyed, because the jobs
    // read their entry's owner. A null job means nothing was ever scheduled.
    if (registry->lastRelease.job != nullptr) JobFence_Wait(JobSystem_Global(), registry->lastRelease, 1);
    for (auto& bucket : registry->entries)
        if (bucket.value != nullptr) FreeEntry(bucket.value);
    g_entryRegistry = nullptr;
    registry->~EntryRegistry();
    MemoryLabel_Release(registry, kIdRegistryLabel, __FILE__, __LINE__);
}

RegistryEntry* EntryRegistry_Add(EntryRegistry* registry, uint64_t id, const char* name, const char* secondName,
                                 int32_t state) {
    if (id == 0 || EntryRegistry_Find(registry, id) != nullptr) return nullptr;
    void* memory =
        MemoryLabel_Allocate(sizeof(RegistryEntry), alignof(RegistryEntry), registry->label, __FILE__, __LINE__);
    auto* entry = static_cast<RegistryEntry*>(memory);
    // Zeroing gives the fields not set below their starting state: no parent, a zero value and no
    // object.
    std::memset(memory, 0, sizeof(RegistryEntry));
    entry->owner = registry;
    entry->id = id;
    AssignText(entry->name, name, registry->label);
    AssignText(entry->secondName, secondName, registry->label);
    entry->state = state;
    Id64Map_Insert(&registry->entries, &id, &entry);
    // Keeps the highest id ever added, and releases do not lower it. After adding 10 and then 4 it
    // is still 10, so the next generated id is 11 even if entry 10 has been released.
    registry->lastAddedId = std::max(registry->lastAddedId, id);
    return entry;
}

RegistryEntry* EntryRegistry_Find(const EntryRegistry* registry, uint64_t id) {
    return Id64Map_Get(&registry->entries, id);
}

void EntryRegistry_CollectIds(const EntryRegistry* registry, LabeledArray<uint64_t>* out) {
    Id64Map_CollectIds(&registry->entries, out);
}

void EntryRegistry_CollectNamed(const EntryRegistry* registry, LabeledArray<RegistryNamedRecord>* out, uint64_t id) {
    // A parent id of 0 means an entry is listed under none, so without this check a request for 0
    // would list all of those entries.
    if (id == 0) return;
    for (const auto& bucket : registry->entries) {
        const RegistryEntry* entry = bucket.value;
        if (entry == nullptr || entry->parentId != id) continue;
        RegistryNamedRecord* record = LabeledArray_EmplaceBack(*out);
        ShortString_CopyConstructWithLabel(record->name, entry->name, out->label);
        record->value = entry->id;
    }
    // Bucket order follows the hash, so sorting is what gives a stable order by id. It covers the
    // whole array, including records that were in out before the call.
    std::sort(out->data, out->data + out->count,
              [](const RegistryNamedRecord& a, const RegistryNamedRecord& b) { return a.value < b.value; });
}

void RegistryNamedRecords_Destroy(LabeledArray<RegistryNamedRecord>* records) {
    for (RegistryNamedRecord& record : *records) ShortString_Destroy(record.name);
    LabeledArray_FreeAndReset(*records);
}

JobHandle EntryRegistry_Release(EntryRegistry* registry, uint64_t id) {
    auto* bucket = Id64Map_Find(&registry->entries, &id);
    if (bucket == registry->entries.End()) return JobHandle{};
    RegistryEntry* entry = bucket->value;
    // The entry pointer was read out first, because the bucket no longer belongs to this id after
    // the erase. From here the id can be added again while the old entry still waits for its job.
    registry->entries.EraseBucket(bucket);
    if (entry == nullptr) return JobHandle{};
    // A disposable entry is freed on this thread without the release routine being run and without
    // waiting for earlier releases.
    if (entry->state == kRegistryEntryDisposable) {
        FreeEntry(entry);
        return JobHandle{};
    }
    const JobHandle previous = registry->lastRelease;
    registry->lastRelease = JobSystem_ScheduleAfter(nullptr, ReleaseJob, entry, &previous);
    return registry->lastRelease;
}

uint64_t* EntryRegistry_AddWithNames(EntryRegistry* registry, uint64_t* out, const uint64_t* id,
                                     const ShortString& first, const ShortString& second) {
    *out = 0;
    // This also covers a parent id of 0, which can never be registered.
    if (EntryRegistry_Find(registry, *id) == nullptr) return out;
    const uint64_t newId = registry->lastAddedId + 1;
    if (newId == 0) return out;  // every id is taken
    RegistryEntry* entry =
        EntryRegistry_Add(registry, newId, ShortString_CStr(first), ShortString_CStr(second), kRegistryEntryLoaded);
    entry->parentId = *id;
    *out = newId;
    return out;
}

void EntryRegistry_FormatPath(const RegistryEntry* entry, ShortString* out) {
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    // The array's size counts the terminating zero, so 10 bytes give a prefix of 9 characters.
    const size_t prefix = sizeof(kEntryRegistryPathPrefix) - 1;
    const size_t name = ShortString_Size(entry->name);
    ShortString_Assign(*out, kEntryRegistryPathPrefix, prefix);
    ShortString_Append(*out, ShortString_CStr(entry->name), name);
}

void EntryRegistry_Operation(EntryRegistry* registry, uint64_t id) {
    if (auto operation = registry->routines.operation) operation(registry, id);
}

void EntryObject_Operation(EngineObject* object) {
    EntryRegistry* registry = EntryRegistry_Get();
    if (registry != nullptr && registry->routines.objectOperation != nullptr)
        registry->routines.objectOperation(object);
}

NameRegistry* NameRegistry_Get() { return g_nameRegistry; }

void NameRegistry_CreateGlobal() {
    if (g_nameRegistry != nullptr) return;
    void* memory =
        MemoryLabel_Allocate(sizeof(NameRegistry), alignof(NameRegistry), kIdRegistryLabel, __FILE__, __LINE__);
    g_nameRegistry = new (memory) NameRegistry();
}

void NameRegistry_DestroyGlobal() {
    NameRegistry* registry = g_nameRegistry;
    if (registry == nullptr) return;
    for (auto& bucket : registry->entries)
        if (bucket.value != nullptr) FreeNamedEntry(bucket.value, registry->label);
    g_nameRegistry = nullptr;
    registry->~NameRegistry();
    MemoryLabel_Release(registry, kIdRegistryLabel, __FILE__, __LINE__);
}

// The map is keyed by id, so finding a name means comparing it with every entry, and the cost
// grows with the registry. Cleared slots are skipped, so a name whose slot was emptied gets a new
// id. Ids are not reused after removal because the counter only rises.
uint64_t NameRegistry_Add(NameRegistry* registry, const ShortString& name) {
    const size_t size = ShortString_Size(name);
    for (const auto& bucket : registry->entries) {
        const IdNamedEntry* entry = bucket.value;
        if (entry != nullptr && ShortString_Size(entry->name) == size &&
            std::memcmp(ShortString_CStr(entry->name), ShortString_CStr(name), size) == 0)
            return entry->id;
    }
    void* memory = MemoryLabel_Allocate(sizeof(IdNamedEntry), alignof(IdNamedEntry), registry->label, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(IdNamedEntry));
    auto* entry = static_cast<IdNamedEntry*>(memory);
    entry->id = ++registry->lastId;
    entry->nameLabel = registry->label;
    ShortString_CopyConstructWithLabel(entry->name, name, entry->nameLabel);
    Id64Map_Insert(&registry->entries, &entry->id, &entry);
    return entry->id;
}

void NameRegistry_CollectIds(const NameRegistry* registry, LabeledArray<uint64_t>* out) {
    Id64Map_CollectIds(&registry->entries, out);
}

IdNamedEntry** NameRegistry_Slot(NameRegistry* registry, uint64_t id) {
    auto* bucket = Id64Map_Find(&registry->entries, &id);
    return bucket != registry->entries.End() ? &bucket->value : nullptr;
}

// The entry is freed through its slot first, since erasing by id afterwards loses the pointer. The
// erase stands outside the slot check, so an id whose slot is already null leaves the map too.
void NameRegistry_Remove(NameRegistry* registry, uint64_t id) {
    if (IdNamedEntry** slot = NameRegistry_Slot(registry, id)) {
        if (*slot != nullptr) FreeNamedEntry(*slot, registry->label);
        *slot = nullptr;
    }
    registry->entries.Erase(id);
}

bool NameRegistry_Contains(const NameRegistry* registry, uint64_t id) {
    return registry->entries.Find(id) != registry->entries.End();
}

}  // namespace orrery
