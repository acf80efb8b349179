/*
 * Turns instance ids into objects in stages: the global map, then an optional host resolver, then
 * the loader. ResolveInstanceId may go through all of them and load; Object_FindByIdLocked goes no
 * further than the loader's pending entries, and the plain lookups stop at the map. The map
 * pointer is atomic, and a lookup made while it is null counts as a miss.
 */
#include "objects/identity/instance_id_map.h"

#include <atomic>

#include "core/threading/instance_id_lock.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_ref.h"
#include "objects/identity/loader_queries.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Stored with release and read with acquire, so a thread that sees the pointer also sees what was
// written to the map before it was published.
std::atomic<InstanceIdMap*> g_map{nullptr};

// The map's object for the id, or null; under the read side off the main
// thread.
EngineObject* FindInMap(int32_t id) {
    InstanceIdMap* map = g_map.load(std::memory_order_acquire);
    if (map == nullptr) return nullptr;
    InstanceIdLookupSection section;
    InstanceIdMapBucket* b = map->Find(id);
    // The value is copied out while the section is still open, because the bucket pointer is good
    // only until the map changes. A bucket holding null reads the same as a miss.
    return b == map->End() ? nullptr : b->value;
}

}  // namespace

ORRERY_HOOK_SLOT(InstanceIdResolveHookSlot, InstanceIdResolveHook, InstanceIdResolve,
                 ORRERY_HOST_HOOK_FIELD(InstanceIdResolveHookSlot, function,
                                        "a host's resolver asked for an unknown id before the loader; without it the loader answers"),
                 ORRERY_HOST_HOOK_FIELD(InstanceIdResolveHookSlot, userData,
                                        "what the host's id resolver is handed; without a resolver unused"))

InstanceIdMap* InstanceIdMap_Get() { return g_map.load(std::memory_order_acquire); }
void InstanceIdMap_Set(InstanceIdMap* map) { g_map.store(map, std::memory_order_release); }

// Neither this nor the insert below takes a lock; that is left to the caller.
InstanceIdMapBucket* InstanceIdMap_Find(InstanceIdMap* map, const int32_t* id) { return map->Find(*id); }

DenseHashSetResult<InstanceIdMapBucket> InstanceIdMap_Insert(InstanceIdMap* map, int32_t id,
                                                             EngineObject* object) {
    return map->FindOrInsert(id, object);
}

EngineObject* ResolveInstanceId(const int32_t* id) {
    if (*id == 0) return nullptr;
    // No lock on the main thread; a worker reads under the read side, so it
    // never probes a bucket array that a writer is replacing.
    if (EngineObject* object = FindInMap(*id)) return object;
    return InstanceId_ResolveSlow(*id);
}

// Does not probe the map itself, so callers do that first. The host's resolver is asked before the
// sign test and therefore sees negative ids too.
EngineObject* InstanceId_ResolveSlow(int32_t id) {
    if (id == 0) return nullptr;
    const InstanceIdResolveHookSlot& resolve = InstanceIdResolveHook.Get();
    if (resolve.function != nullptr) {
        if (EngineObject* object = resolve.function(id, resolve.userData)) return object;
    }
    if (id < 0) return nullptr;  // runtime ids are never loaded
    const LoaderQueries* loader = &g_loaderQueries.Get();
    if (loader->findLoadedObject == nullptr) return nullptr;

    void* loaded;
    {
        // Held for the query alone and released before the load mutex is taken, so this function
        // never holds one while acquiring the other.
        RecursiveMutexLock table(loader->tableMutex(), 0);
        loaded = loader->findLoadedObject(id);
    }
    if (loaded != nullptr) {
        loader->markUsed(loaded);
        return static_cast<EngineObject*>(loaded);
    }

    // The mutex is recursive, so a thread can arrive here again from inside its own load. The
    // state is then not -1, and the call logs an error and returns null instead of starting a
    // nested load.
    RecursiveMutexLock load(loader->loadMutex(), 200);
    if (loader->loadState() != -1) {
        LogRecord record;
        record.message = "Object with this instance id cannot be loaded while a load is in progress";
        record.file = __FILE__;
        record.line = kResolveDuringLoadLine;
        record.kind = kLogKindError;
        record.instanceId = id;
        LogReport(record);
        return nullptr;
    }
    void* object = loader->loadObject(id, 1);
    // Runs with the load mutex still held, and is skipped when the load gave nothing.
    if (object != nullptr) loader->completeLoad(1);
    return static_cast<EngineObject*>(object);
}

// Takes its locks itself. After a miss in the map it looks among the objects being loaded, and
// gives one out only once its entry is marked ready.
EngineObject* Object_FindByIdLocked(int32_t id) {
    if (EngineObject* object = FindInMap(id)) return object;
    const LoaderQueries* loader = &g_loaderQueries.Get();
    if (loader->findPending == nullptr) return nullptr;
    RecursiveMutexLock table(loader->tableMutex(), 0);
    const LoaderPendingEntry* entry = loader->findPending(id);
    // The entry is the loader's own, so its fields are read before the table mutex is released.
    return entry != nullptr && entry->ready ? static_cast<EngineObject*>(entry->object) : nullptr;
}

EngineObject* InstanceIdMap_Lookup(const int32_t* id) { return *id == 0 ? nullptr : FindInMap(*id); }

EngineObject* FindObjectByInstanceId(const InstanceIdRef* ref) { return InstanceIdMap_Lookup(&ref->instanceId); }

}  // namespace orrery
