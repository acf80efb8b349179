#include "gfx/id_change_set_registry.h"

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {

namespace {

void FreeRecord(IdChangeSets* record) {
    record->~IdChangeSets();
    MemoryLabel_Release(record, kIdChangeSetsRecordLabel, __FILE__, __LINE__);
}

}  // namespace

IdChangeSetRegistry::~IdChangeSetRegistry() {
    for (auto& bucket : subscribers) FreeRecord(bucket.value);
}

IdChangeSetRegistry* IdChangeSetRegistry_Instance() {
    static IdChangeSetRegistry instance;
    return &instance;
}

uint32_t IdChangeSetRegistry_Register(IdChangeSetRegistry* registry) {
    registry->subscriberCount.fetch_add(1);
    FutexMutexLock guard(registry->lock);
    uint32_t id;
    if (!registry->freeIds.empty()) {
        id = registry->freeIds.back();
        registry->freeIds.pop_back();
    } else {
        id = registry->nextId++;
    }
    void* storage = MemoryLabel_Allocate(sizeof(IdChangeSets), alignof(IdChangeSets),
                                         kIdChangeSetsRecordLabel, __FILE__, __LINE__);
    registry->subscribers.FindOrInsert(id, new (storage) IdChangeSets());
    return id;
}

void IdChangeSetRegistry_Unregister(IdChangeSetRegistry* registry, uint32_t subscriberId) {
    FutexMutexLock guard(registry->lock);
    IdChangeSets* record = nullptr;
    if (auto* bucket = registry->subscribers.Find(subscriberId); bucket != registry->subscribers.End()) {
        record = bucket->value;
        registry->subscribers.EraseBucket(bucket);
    }
    if (record != nullptr) {
        FreeRecord(record);
        // Only a known subscriber gives back its id and its share of the
        // count: a repeated unregister must not hand one id out twice or
        // silence the reports of the subscribers that remain.
        registry->freeIds.push_back(subscriberId);
        registry->subscriberCount.fetch_sub(1);
    }
}

void IdChangeSetRegistry_NoteId(IdChangeSetRegistry* registry, int kind, uint32_t id) {
    if (registry->subscriberCount.load(std::memory_order_relaxed) <= 0) return;
    FutexMutexLock guard(registry->lock);
    for (auto& bucket : registry->subscribers) bucket.value->notedIds[kind].FindOrInsert(id);
}

void IdChangeSetRegistry_RetireId(IdChangeSetRegistry* registry, int kind, uint32_t id) {
    if (registry->subscriberCount.load(std::memory_order_relaxed) <= 0) return;
    FutexMutexLock guard(registry->lock);
    for (auto& bucket : registry->subscribers) {
        DenseHashSetU32& noted = bucket.value->notedIds[kind];
        // Erased in place: the set keeps its size until the subscriber takes it.
        if (auto* b = noted.Find(id); b != noted.End()) noted.EraseBucket(b);
        bucket.value->retiredIds[kind].FindOrInsert(id);
    }
}

namespace {

// Moves the bucket storage when the labels agree (no copy), else copies it
// under the destination's label; the source is left empty either way.
void MoveSet(DenseHashSetU32& from, DenseHashSetU32& to) {
    if (&from == &to) return;
    if (from.label == to.label) {
        to.Clear();
        to.buckets = from.buckets;
        to.mask = from.mask;
        to.count = from.count;
        to.free = from.free;
        to.options = from.options;
        from.buckets = DenseHashSetU32().buckets;
        from.mask = 0;
        from.count = 0;
        from.free = 0;
        return;
    }
    to.Clear();
    if (from.count != 0) to.CopyFrom(from);
    from.Clear();
}

}  // namespace

void IdChangeSetRegistry_TakeSets(IdChangeSetRegistry* registry, uint32_t subscriberId, IdChangeSets* out) {
    FutexMutexLock guard(registry->lock);
    auto* bucket = registry->subscribers.Find(subscriberId);
    if (bucket == registry->subscribers.End()) return;
    IdChangeSets* sets = bucket->value;
    for (int kind = 0; kind < 2; ++kind) {
        MoveSet(sets->notedIds[kind], out->notedIds[kind]);
        MoveSet(sets->retiredIds[kind], out->retiredIds[kind]);
    }
}

}  // namespace orrery
