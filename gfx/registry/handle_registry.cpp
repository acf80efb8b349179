/*
 * Gives source objects and script batches integer handles, and takes them back in two steps.
 * Registering a source finds its handle through the id map, or builds an entry that acquires its
 * references through the hooks, and then counts the registration. The release that brings the
 * count to 0 only unmaps the source and queues the handle, and removing a batch only marks it.
 * HandleRegistry_ProcessHandleReleases later drops the references, frees the entries and empties
 * the slots before it returns the ids for reuse. Resources and geometries share the templates
 * below, while batches have a path of their own under the batch lock.
 */
#include "gfx/registry/handle_registry.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/threading/futex_mutex.h"
#include "core/threading/instance_id_lock.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/gfx_report.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr const char kResourceTableText[] = "resource reference table";
constexpr const char kGeometryTableText[] = "geometry reference table";
constexpr const char kBatchTableText[] = "batch table";

const HandleRegistrySourceHooks* Hooks() { return &g_handleRegistrySourceHooks.Get(); }

// Zeroes the block before constructing in it, so an entry starts with count 0 and null references.
// Pair it with FreeEntry, which releases under the same label.
template <class T>
T* NewEntry() {
    void* memory = MemoryLabel_Allocate(sizeof(T), alignof(T), kHandleRegistryLabel, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(T));
    return new (memory) T{};
}

template <class T>
void FreeEntry(T* entry) {
    entry->~T();
    MemoryLabel_Release(entry, kHandleRegistryLabel, __FILE__, __LINE__);
}

// Formats into a fixed buffer: snprintf cuts a longer message to 159 characters and the
// terminator. The values pass through variadic arguments, so their types must match the format's
// conversions.
template <class... Values>
void Report(const char* format, Values... values) {
    char message[160];
    std::snprintf(message, sizeof(message), format, values...);
    Gfx_Report(kLogKindError, 0, message);
}

// Turns the signed instance id into the unsigned map key bit for bit: -2 becomes 4294967294, and
// HandleRegistry_SourceObject casts it back.
uint32_t SourceId(const EngineObject* source) { return static_cast<uint32_t>(source->instanceId); }

// The first registration of a source: a new handle and entry, entered in
// the table and the map. Kept out of line so that the common case, asking
// again for a handle the source holds, stays a short leaf.
template <class Entry>
[[gnu::noinline]] Entry* CreateEntry(DenseHashMapU32<uint32_t>& map, HandleIdAllocator& ids,
                                     HandleTable& table, const char* tableText, uint32_t* outHandle,
                                     EngineObject* source, void (*acquire)(Entry*, EngineObject*)) {
    const uint32_t handle = HandleRegistry_NewHandle(ids);
    if (!HandleRegistry_IsValidHandle(handle, tableText)) {
        HandleRegistry_ReturnHandle(ids, handle);  // every handle of the space is taken
        return nullptr;
    }
    *outHandle = handle;
    const uint32_t id = SourceId(source);
    auto* entry = NewEntry<Entry>();
    entry->sourceId = id;
    // Acquisition comes before the slot is set, so a lookup that finds the entry sees it filled
    // in. The count is still 0 here; Register raises it afterwards.
    acquire(entry, source);
    HandleRegistry_SetSlot(table, handle, entry, tableText);
    // Later registrations of this source find the handle here, until Release erases the key.
    map.FindOrInsert(id, handle);
    return entry;
}

// Registration shared by the two reference spaces.
template <class Entry>
void Register(DenseHashMapU32<uint32_t>& map, HandleIdAllocator& ids, HandleTable& table,
              const char* tableText, uint32_t* outHandle, EngineObject* source,
              void (*acquire)(Entry*, EngineObject*)) {
    *outHandle = 0;
    // A null source leaves handle 0, which the release and lookup functions treat as no handle.
    if (source == nullptr) return;
    Entry* entry;
    // A mapped source has a count above 0, because Release erases the mapping as the count reaches
    // 0. Registering one object twice therefore gives one handle with count 2, and the hooks run
    // only the first time.
    if (uint32_t* mapped = IntHashTable_Find(map, SourceId(source)); mapped != nullptr) {
        *outHandle = *mapped;
        entry = static_cast<Entry*>(HandleRegistry_LookupA(table, *mapped, tableText));
    } else {
        entry = CreateEntry(map, ids, table, tableText, outHandle, source, acquire);
    }
    // Null only when every handle of the space is taken, or (which cannot
    // happen while the map and table agree) the mapped slot is empty.
    if (entry != nullptr) ++entry->registrationCount;
}

// Undoes one registration. From a count of 2, the first call leaves 1 and returns; the second
// reaches 0, unmaps the source and queues the handle. The entry and its slot stay in place until
// FreePending.
template <class Entry>
void Release(DenseHashMapU32<uint32_t>& map, HandleTable& table, DenseHashSetU32& pending,
             const char* tableText, const char* unknownMessage, uint32_t handle) {
    if (handle == 0) return;
    auto* entry = static_cast<Entry*>(HandleRegistry_LookupA(table, handle, tableText));
    // A count of 0 on an entry that is still present means its handle is already queued, so a
    // further release is reported instead of driving the count negative.
    if (entry == nullptr || entry->registrationCount <= 0) {
        Report(unknownMessage, handle);
        return;
    }
    if (--entry->registrationCount != 0) return;
    // With the key gone, registering the source again before the queue is processed builds a new
    // entry under another handle; the queued one is not revived.
    map.Erase(entry->sourceId);
    pending.FindOrInsert(handle);
}

template <class Entry>
void FreePending(DenseHashSetU32& pending, HandleTable& table, HandleIdAllocator& ids, const char* tableText,
                 void (*release)(Entry*)) {
    for (auto& bucket : pending) {
        const uint32_t handle = bucket.key;
        if (!HandleRegistry_IsValidHandle(handle, tableText)) continue;
        if (auto* entry = static_cast<Entry*>(HandleRegistry_LookupA(table, handle, tableText));
            entry != nullptr) {
            // References go first: the entry holds raw pointers, so destroying it would not give
            // back what they count.
            release(entry);
            FreeEntry(entry);
        }
        // The slot is emptied before the id goes back. In the other order, this null could
        // overwrite the entry of the id's next holder.
        HandleRegistry_SetSlot(table, handle, nullptr, tableText);
        if (handle != 0) HandleRegistry_ReturnHandle(ids, handle);
    }
    // Cleared only after the loop, which walks the set's own buckets.
    pending.Clear();
}

}  // namespace

ORRERY_HOOK_SLOT(HandleRegistrySourceHooks, g_handleRegistrySourceHooks, HandleRegistrySource,
                 ORRERY_HOST_HOOK_FIELD(HandleRegistrySourceHooks, acquireResource,
                                        "a host's native resource of a source object; without it a resource entry holds none and is never answered live"),
                 ORRERY_HOST_HOOK_FIELD(HandleRegistrySourceHooks, sourceAttribute,
                                        "a host's attribute of a source object; without it an entry's attribute stays 0xFFFFFFFF"),
                 ORRERY_HOOK_FIELD(HandleRegistrySourceHooks, acquireGeometry))

void ResourceRefEntry_Acquire(ResourceRefEntry* entry, EngineObject* source) {
    // Stores over the resource without releasing an old one, so the entry must be new or already
    // released. A missing hook leaves a null resource or kSourceAttributeNone.
    const HandleRegistrySourceHooks* hooks = Hooks();
    entry->resource =
        hooks != nullptr && hooks->acquireResource != nullptr ? hooks->acquireResource(source) : nullptr;
    entry->sourceAttribute = hooks != nullptr && hooks->sourceAttribute != nullptr
                                 ? hooks->sourceAttribute(source)
                                 : kSourceAttributeNone;
    // Cleared even when no resource came back, which is why HandleRegistry_LookupLive tests the
    // pointer as well as this flag.
    entry->released = 0;
}

void GeometryRefEntry_Acquire(GeometryRefEntry* entry, EngineObject* source) {
    const HandleRegistrySourceHooks* hooks = Hooks();
    // Without the hook a new entry keeps its null references but still counts as held, so
    // HandleRegistry_LookupC answers it, unlike a resource entry without a resource.
    if (hooks != nullptr && hooks->acquireGeometry != nullptr) hooks->acquireGeometry(source, entry);
    entry->released = 0;
}

void ResourceRefEntry_ReleaseReferences(ResourceRefEntry* entry) {
    // The flag makes a second call do nothing, so the entry's reference is given back once per
    // acquisition.
    if (entry->released != 0) return;
    if (entry->resource != nullptr) RefCounted_Release(entry->resource);
    entry->resource = nullptr;
    entry->sourceAttribute = kSourceAttributeNone;
    entry->released = 1;
}

void GeometryRefEntry_ReleaseReferences(GeometryRefEntry* entry) {
    if (entry->released != 0) return;
    // Vertex data keeps its own kind of count and needs its own release call; the blocks of both
    // groups go through RefCounted_Release.
    if (entry->vertexData != nullptr) SharedVertexData_Release(entry->vertexData);
    entry->vertexData = nullptr;
    // The loop variable is a reference to the stored pointer, so the null is written into the
    // entry and not into a copy. Places that hold no block are passed over.
    for (RefCountedHeader*& block : entry->firstGroup) {
        if (block != nullptr) RefCounted_Release(block);
        block = nullptr;
    }
    for (RefCountedHeader*& block : entry->secondGroup) {
        if (block != nullptr) RefCounted_Release(block);
        block = nullptr;
    }
    entry->released = 1;
}

void HandleRegistry_RegisterResource(HandleRegistry* registry, uint32_t* outHandle, EngineObject* source) {
    Register<ResourceRefEntry>(registry->resourceMap, registry->resourceIds, registry->resources,
                               kResourceTableText, outHandle, source, &ResourceRefEntry_Acquire);
}

void HandleRegistry_RegisterGeometry(HandleRegistry* registry, uint32_t* outHandle, EngineObject* source) {
    Register<GeometryRefEntry>(registry->geometryMap, registry->geometryIds, registry->geometries,
                               kGeometryTableText, outHandle, source, &GeometryRefEntry_Acquire);
}

void HandleRegistry_ReleaseResource(HandleRegistry* registry, uint32_t handle) {
    Release<ResourceRefEntry>(registry->resourceMap, registry->resources, registry->pendingResources,
                              kResourceTableText, "release of unknown resource reference handle %u", handle);
}

void HandleRegistry_ReleaseGeometry(HandleRegistry* registry, uint32_t handle) {
    Release<GeometryRefEntry>(registry->geometryMap, registry->geometries, registry->pendingGeometries,
                              kGeometryTableText, "release of unknown geometry reference handle %u", handle);
}

ResourceRefEntry* HandleRegistry_LookupLive(const HandleRegistry* registry, uint32_t handle) {
    if (handle == 0) return nullptr;
    auto* entry = static_cast<ResourceRefEntry*>(
        HandleRegistry_LookupA(registry->resources, handle, kResourceTableText));
    // A handle queued by its last release still has an entry with its resource, but the count of 0
    // makes it answer null at once, before the queue is processed.
    if (entry == nullptr || entry->resource == nullptr || entry->registrationCount <= 0 ||
        entry->released != 0)
        return nullptr;
    return entry;
}

GeometryRefEntry* HandleRegistry_LookupC(const HandleRegistry* registry, uint32_t handle) {
    if (handle == 0) return nullptr;
    auto* entry = static_cast<GeometryRefEntry*>(
        HandleRegistry_LookupA(registry->geometries, handle, kGeometryTableText));
    // Only the released flag is tested, not the count: a geometry whose last registration is gone
    // is still answered until HandleRegistry_ProcessHandleReleases frees it.
    return entry != nullptr && entry->released == 0 ? entry : nullptr;
}

BatchEntry* HandleRegistry_LookupBatch(const HandleRegistry* registry, uint32_t handle) {
    if (handle == 0) return nullptr;
    // A batch marked by HandleRegistry_RemoveBatch keeps its slot, so it is still found here until
    // the releases are processed.
    return static_cast<BatchEntry*>(HandleRegistry_LookupA(registry->batches, handle, kBatchTableText));
}

bool HandleRegistry_HasBatch(const HandleRegistry* registry, uint32_t handle) {
    return HandleRegistry_LookupBatch(registry, handle) != nullptr;
}

int32_t HandleRegistry_BatchMode() {
    // Asked of the device each time: devices are swapped at run time (and in
    // tests), and a stale answer would accept windows the device refuses.
    const int32_t kind = GetGraphicsDeviceCapabilities().deviceKind;
    return kind == 11 || kind == 17 ? 2 : 1;
}

bool HandleRegistry_CheckBatchWindow(uint32_t bufferOffset, uint32_t windowSize) {
    if (HandleRegistry_BatchMode() == 2) {
        const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
        if (windowSize == 0) {
            Report("batch window size is 0");
            return false;
        }
        // The limit is inclusive: a window of exactly the maximum size is accepted.
        if (windowSize > caps.maxBatchWindowSize) {
            Report("batch window size %u is above the maximum of %u", windowSize, caps.maxBatchWindowSize);
            return false;
        }
        // Alignment 0 stands for a device that takes offset 0 only, and testing it first keeps the
        // modulo below from dividing by zero. With an alignment of 256, offset 512 passes and 300
        // is refused, since 300 % 256 is 44.
        if (caps.batchOffsetAlignment == 0 && bufferOffset != 0) {
            Report("batch buffer offset %u is not supported: the device takes offset 0 only", bufferOffset);
            return false;
        }
        if (caps.batchOffsetAlignment != 0 && bufferOffset % caps.batchOffsetAlignment != 0) {
            Report("batch buffer offset %u is not a multiple of the alignment %u", bufferOffset,
                   caps.batchOffsetAlignment);
            return false;
        }
        return true;
    }
    // In mode 1 there is no window to describe, so both values must be 0; a caller that passes a
    // real window is refused here.
    if (bufferOffset != 0 || windowSize != 0) {
        Report("this device takes no batch buffer window (offset %u, size %u)", bufferOffset, windowSize);
        return false;
    }
    return true;
}

void HandleRegistry_AddBatch(HandleRegistry* registry, uint32_t* outHandle, const BatchPair* pairs,
                             int32_t pairCount, uint32_t parameter, uint32_t bufferOffset,
                             uint32_t windowSize) {
    *outHandle = 0;
    if (pairCount < 0 || (pairs == nullptr && pairCount != 0)) return;
    // Arguments are checked before an id is taken, so a refusal has nothing to undo and leaves
    // handle 0.
    if (!HandleRegistry_CheckBatchWindow(bufferOffset, windowSize)) return;
    const uint32_t handle = HandleRegistry_NewHandle(registry->batchIds);
    if (!HandleRegistry_IsValidHandle(handle, kBatchTableText)) {
        HandleRegistry_ReturnHandle(registry->batchIds, handle);
        return;
    }
    auto* entry = NewEntry<BatchEntry>();
    // The array gets its label before the pairs are assigned; a batch without pairs keeps it
    // empty.
    LabeledArray_Init(entry->pairs, kHandleRegistryLabel);
    entry->parameter = parameter;
    entry->bufferOffset = bufferOffset;
    entry->windowSize = windowSize;
    HandleRegistry_SetSlot(registry->batches, handle, entry, kBatchTableText);
    if (pairCount > 0) {
        LabeledArray_AssignRange(entry->pairs, pairs, pairs + pairCount);
        // Stable, so pairs with equal keys keep the caller's order: keys 5, -1, 5 with values 10,
        // 20, 30 become -1:20, 5:10, 5:30. Duplicates are kept, not merged.
        std::stable_sort(entry->pairs.begin(), entry->pairs.end(),
                         [](const BatchPair& a, const BatchPair& b) { return a.key < b.key; });
    }
    {
        // Both sets change under one hold of the lock, so no other holder sees the batch in one
        // and not the other.
        FutexMutexLock lock(registry->batchSets.lock);
        registry->batchSets.live.FindOrInsert(handle);
        registry->batchSets.added.FindOrInsert(handle);
    }
    *outHandle = handle;
}

void HandleRegistry_RemoveBatch(HandleRegistry* registry, uint32_t handle) {
    HandleRegistryBatchSets& sets = registry->batchSets;
    FutexMutexLock lock(sets.lock);
    // Only a live batch may be removed: an unknown handle would later return an
    // id that was never issued, or one that another batch holds.
    if (sets.live.Find(handle) == sets.live.End()) {
        Report("removal of unknown batch handle %u", handle);
        return;
    }
    // The handle stays in the live set until processing, so a second removal passes the check
    // above; the set still holds it once, and its id is returned once.
    sets.removed.FindOrInsert(handle);
    // The range starts out empty, with the lowest at its maximum and the highest at 0, so the
    // first removal sets both ends. Removing 7 and then 3 gives 3 to 7.
    sets.removedLowest = std::min(sets.removedLowest, handle);
    sets.removedHighest = std::max(sets.removedHighest, handle);
}

void HandleRegistry_ProcessHandleReleases(HandleRegistry* registry) {
    FreePending<ResourceRefEntry>(registry->pendingResources, registry->resources, registry->resourceIds,
                                  kResourceTableText, &ResourceRefEntry_ReleaseReferences);
    FreePending<GeometryRefEntry>(registry->pendingGeometries, registry->geometries, registry->geometryIds,
                                  kGeometryTableText, &GeometryRefEntry_ReleaseReferences);
    // The two reference queues are done by now without the batch lock; from here it is held to the
    // end, so removals wait and the sets and range change together.
    HandleRegistryBatchSets& sets = registry->batchSets;
    FutexMutexLock lock(sets.lock);
    for (auto& bucket : sets.removed) {
        const uint32_t handle = bucket.key;
        if (auto* entry = HandleRegistry_LookupBatch(registry, handle); entry != nullptr) {
            LabeledArray_FreeAndReset(entry->pairs);
            FreeEntry(entry);
        }
        // Leaving the live set here makes a later removal of this handle count as unknown, until
        // the id is issued again.
        sets.live.Erase(handle);
        HandleRegistry_SetSlot(registry->batches, handle, nullptr, kBatchTableText);
        HandleRegistry_ReturnHandle(registry->batchIds, handle);
    }
    sets.removed.Clear();
    // Back to the empty range, so the next removal does not inherit the old ends.
    sets.removedLowest = 0xFFFFFFFFu;
    sets.removedHighest = 0;
}

EngineObject* HandleRegistry_SourceObject(uint32_t sourceId) {
    if (sourceId == 0) return nullptr;
    // The read lock covers the search only. The caller gets a plain pointer with no reference
    // taken, and null for id 0.
    InstanceIdLock_ReadEnter();
    EngineObject* object = Object_FindByIdLocked(static_cast<int32_t>(sourceId));
    InstanceIdLock_ReadLeave();
    return object;
}

void HandleRegistry_DestroyHandleSpaces(HandleRegistry* registry) {
    // Walks the slots themselves and ignores counts, queues and maps, so entries still registered
    // and entries awaiting release are both freed. The table is destroyed last, because its pages
    // hold the only pointers used to reach the entries.
    auto freeAll = [](HandleTable& table, auto freeOne) {
        for (uint32_t page = 0; page < kHandlePageCount; ++page) {
            auto* slots = table.pages[page].load(std::memory_order_acquire);
            // A page without slots has no entries to free.
            if (slots == nullptr) continue;
            for (uint32_t slot = 0; slot < kHandlePageSlots; ++slot) {
                // Taking the pointer out while storing null leaves no slot pointing at an entry
                // that is about to be freed.
                void* entry = slots[slot].exchange(nullptr, std::memory_order_acq_rel);
                if (entry != nullptr) freeOne(entry);
            }
        }
        HandleTable_Destroy(table);
    };
    freeAll(registry->resources, [](void* e) {
        auto* entry = static_cast<ResourceRefEntry*>(e);
        ResourceRefEntry_ReleaseReferences(entry);
        FreeEntry(entry);
    });
    freeAll(registry->geometries, [](void* e) {
        auto* entry = static_cast<GeometryRefEntry*>(e);
        GeometryRefEntry_ReleaseReferences(entry);
        FreeEntry(entry);
    });
    // Batches count no references; their pair array is what must be freed before the entry.
    freeAll(registry->batches, [](void* e) {
        auto* entry = static_cast<BatchEntry*>(e);
        LabeledArray_FreeAndReset(entry->pairs);
        FreeEntry(entry);
    });
}

}  // namespace orrery
