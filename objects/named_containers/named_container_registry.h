// Containers publish themselves under a tag; clients name the containers
// they want. The registry joins the two through two name-to-ids maps: the
// registered containers, and the clients still waiting for one.
//
//   NamedContainerRegistry* r = NamedContainerRegistry_Get();
//   NamedContainerRegistry_RegisterContainer(r, container->instanceId);
//   EngineObject* c = NamedContainerRegistry_FindContainer(r, client->instanceId);
//
// Ids of destroyed objects are skipped and purged later. Main thread only.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "objects/named_containers/name_to_ids_map.h"

namespace orrery {

// What the registry knows of a container: an object that publishes itself
// under `tag`. The container with its entries and their transfers builds on
// it where the entry records live (objects/named_containers/named_container.h).
class NamedContainerBase : public EngineObject {
public:
    explicit NamedContainerBase(uint16_t label) : EngineObject(label) {
        ShortString_InitWithLabel(tag, kMemoryLabelString);
    }
    ~NamedContainerBase() override { ShortString_Destroy(tag); }
    const ClassRecord* ClassDescriptor() const override;

    ShortString tag;  // label 75
};
ClassRecord* NamedContainerBase_Class();

// An object that wants the container registered under any of its names.
class NamedContainerClient : public EngineObject {
public:
    explicit NamedContainerClient(uint16_t label) : EngineObject(label) { LabeledArray_Init(names, 77); }
    ~NamedContainerClient() override { OwningArray_Reset(names); }
    const ClassRecord* ClassDescriptor() const override;

    // Called after the registry handed the client a container: the client
    // refreshes itself and the objects that depend on it.
    virtual void OnContainerAssigned() {}

    LabeledArray<ShortString> names;
    int32_t containerId = 0;
};
ClassRecord* NamedContainerClient_Class();

struct NamedContainerRegistry {
    NameToIdsMap containersByName{kNameToIdsLabel};
    NameToIdsMap waitingByName{kNameToIdsLabel};
    bool reportPending = false;  // the next purge runs the report pass
    bool hasStaleIds = false;    // a lookup met the id of a destroyed object
    bool trackWaiting = false;   // only then are clients remembered
};

// The global registry, created on first use.
NamedContainerRegistry* NamedContainerRegistry_Get();

// The container of the lowest id registered under any of the client's names
// (a warning when there are several); else the client waits (when tracking)
// and the result is null.
EngineObject* NamedContainerRegistry_FindContainer(NamedContainerRegistry* registry, int32_t clientId);
// Files a container under its tag and hands it to every client waiting for it.
void NamedContainerRegistry_RegisterContainer(NamedContainerRegistry* registry, int32_t containerId);
// Remembers the client under each of its names (when tracking); null.
EngineObject* NamedContainerRegistry_AddWaitingClient(NamedContainerRegistry* registry, int32_t clientId);
// Drops the ids of destroyed containers and the names left without any.
void NamedContainerRegistry_PurgeStale(NamedContainerRegistry* registry);

}  // namespace orrery
