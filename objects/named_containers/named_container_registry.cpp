/*
 * Joins clients and containers by instance id instead of by pointer: ids are resolved at the point
 * of use, so an object destroyed in the meantime turns up as null. A client's lookup gathers the
 * live ids filed under its names and returns the lowest, or passes the client on to be filed as
 * waiting. Registering a container later hands it to the clients waiting under its tag. Lookups
 * only flag the dead ids they meet; the purge removes them.
 */
#include "objects/named_containers/named_container_registry.h"

#include <new>
#include <string>

#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "services/logging/format_string.h"
#include "services/memory/lazy_global.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_ENGINE_CLASS(NamedContainerBase, RootClassDescriptor_Get(), 3737, kClassStored)
ORRERY_ENGINE_CLASS(NamedContainerClient, RootClassDescriptor_Get(), 3738, kClassStored)
namespace {

void* g_namedContainerRegistry = nullptr;

EngineObject* Existing(int32_t id) { return id != 0 ? ResolveInstanceId(&id) : nullptr; }

template <class T>
T* ExistingAs(int32_t id) {
    // A dynamic_cast of null gives null, so callers need one check for an id of zero, an unknown
    // id and an object of another type.
    return dynamic_cast<T*>(Existing(id));
}

// The names still waiting, with the number of clients waiting for each.
void ReportWaiting(NamedContainerRegistry* registry) {
    for (const NameToIdsBucket& b : registry->waitingByName) {
        // A name can stay in the map with an empty list; it has nobody to report.
        if (b.value.empty()) continue;
        std::string text;
        FormatString(text, "No named container '%s' for %d waiting clients", ShortString_CStr(b.key),
                     static_cast<int>(b.value.count));
        LogRecord record;
        record.message = text.c_str();
        record.file = __FILE__;
        record.line = __LINE__;
        record.kind = kLogKindWarning;
        LogReport(record);
    }
}

}  // namespace

NamedContainerRegistry* NamedContainerRegistry_Get() {
    // The storage is raw memory, so the registry is constructed in place by the callback.
    return static_cast<NamedContainerRegistry*>(
        LazyGlobal_Create(&g_namedContainerRegistry, sizeof(NamedContainerRegistry),
                          [](void* p) { new (p) NamedContainerRegistry(); }));
}

EngineObject* NamedContainerRegistry_FindContainer(NamedContainerRegistry* registry, int32_t clientId) {
    NamedContainerClient* client = ExistingAs<NamedContainerClient>(clientId);
    if (client == nullptr) return nullptr;
    LabeledArray<int32_t> found;
    LabeledArray_Init(found, kMemoryLabelTemp);
    for (const ShortString& name : client->names) {
        const NameToIdsBucket* b = NameToIdsMap_Find(registry->containersByName, name);
        if (b == registry->containersByName.End()) continue;
        for (int32_t id : b->value) {
            // Dead ids are only flagged here, even when live ones are found too; the lists stay
            // unchanged until the next purge.
            if (Existing(id) != nullptr)
                LabeledArray_PushBack(found, id);
            else
                registry->hasStaleIds = true;
        }
    }
    if (found.empty()) {
        LabeledArray_FreeAndReset(found);
        return NamedContainerRegistry_AddWaitingClient(registry, clientId);
    }
    // The same id can be gathered twice, for instance when the client lists a name twice. Without
    // dropping duplicates, one container would count as several and cause the warning below.
    NameToIds_SortUnique(found);
    const int32_t lowest = found[0];
    if (found.count > 1) {
        std::string tags;
        for (int32_t id : found) {
            if (NamedContainerBase* container = ExistingAs<NamedContainerBase>(id))
                tags.append(ShortString_CStr(container->tag), ShortString_Size(container->tag));
            tags += "; ";
        }
        std::string text;
        FormatString(
            text,
            "Named container client %d matches several containers: %sthe one with the lowest id is used",
            clientId, tags.c_str());
        LogRecord record;
        record.message = text.c_str();
        record.file = __FILE__;
        record.line = __LINE__;
        record.kind = kLogKindWarning;
        record.instanceId = clientId;
        LogReport(record);
    }
    LabeledArray_FreeAndReset(found);
    // The id was copied out before the list was freed, and is resolved again for the result.
    return Existing(lowest);
}

void NamedContainerRegistry_RegisterContainer(NamedContainerRegistry* registry, int32_t containerId) {
    NamedContainerBase* container = ExistingAs<NamedContainerBase>(containerId);
    if (container == nullptr) return;
    // The returned list is used within this one statement, as a later insertion into the map may
    // move its entries. Registering the same container again leaves a single copy of its id.
    NameToIds_AppendAndSort(NameToIdsMap_FindOrInsert(registry->containersByName, container->tag),
                            containerId);
    const NameToIdsBucket* waiting = NameToIdsMap_Find(registry->waitingByName, container->tag);
    if (waiting == registry->waitingByName.End()) return;
    // The waiting list is read but not emptied, so a further container registered under this tag
    // is handed to the same clients again.
    for (int32_t clientId : waiting->value) {
        NamedContainerClient* client = ExistingAs<NamedContainerClient>(clientId);
        if (client == nullptr) continue;
        // Set before the callback, so that the client can already resolve its new container there.
        client->containerId = containerId;
        client->OnContainerAssigned();
    }
}

EngineObject* NamedContainerRegistry_AddWaitingClient(NamedContainerRegistry* registry, int32_t clientId) {
    if (!registry->trackWaiting) return nullptr;
    NamedContainerClient* client = ExistingAs<NamedContainerClient>(clientId);
    if (client == nullptr) return nullptr;
    for (const ShortString& name : client->names)
        NameToIds_InsertSorted(NameToIdsMap_FindOrInsert(registry->waitingByName, name), clientId);
    return nullptr;
}

void NamedContainerRegistry_PurgeStale(NamedContainerRegistry* registry) {
    if (registry->hasStaleIds) {
        NameToIdsMap& map = registry->containersByName;
        for (NameToIdsBucket *b = map.buckets, *e = map.End(); b != e && !map.IsEmptyArray(); ++b) {
            // Hashes from kDenseHashDeleted upwards belong to slots without a live entry, whose
            // value must not be read.
            if (b->hash >= kDenseHashDeleted) continue;
            LabeledArray<int32_t>& ids = b->value;
            uint64_t kept = 0;
            for (int32_t id : ids)
                if (Existing(id) != nullptr) ids.data[kept++] = id;
            ids.count = kept;
            if (kept == 0) map.EraseBucket(b);
        }
        registry->hasStaleIds = false;
    }
    if (registry->reportPending) {
        ReportWaiting(registry);
        registry->reportPending = false;
    }
}

}  // namespace orrery
