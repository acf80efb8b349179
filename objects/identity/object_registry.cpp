/*
 * Maps a key type and a name to an instance id in a flat list, and turns the id back into an
 * object only when a lookup asks for it. Registration overwrites the id of a matching entry, so
 * each pair occurs once and the linear search can stop at its first match.
 */
#include "objects/identity/object_registry.h"

#include <algorithm>

#include "objects/identity/instance_id_map.h"

namespace orrery {

ObjectRegistry* ObjectRegistry_Global() {
    static ObjectRegistry registry;
    return &registry;
}

void Registry_Register(ObjectRegistry* registry, const ClassRecord* keyType, const char* name, size_t length,
                       const EngineObject* object) {
    if (name == nullptr || length == 0 || object == nullptr) return;
    const std::string key(name, length);
    for (ObjectRegistry::Entry& e : registry->entries)
        if (e.keyType == keyType && e.name == key) {
            e.instanceId = object->instanceId;
            return;
        }
    registry->entries.push_back({keyType, key, object->instanceId});
}

// Matches by id alone, so an object registered under several names or key types loses all of them.
void Registry_Unregister(ObjectRegistry* registry, const EngineObject* object) {
    std::erase_if(registry->entries,
                  [&](const ObjectRegistry::Entry& e) { return e.instanceId == object->instanceId; });
}

void Registry_Clear(ObjectRegistry* registry) { registry->entries.clear(); }

EngineObject* Registry_FindByName(const ObjectRegistry* registry, const ClassRecord* keyType,
                                  const char* name, size_t length) {
    if (registry == nullptr || name == nullptr || length == 0) return nullptr;
    const std::string_view key(name, length);
    // Key types compare by address: an entry made under a derived class is not found through its
    // base.
    for (const ObjectRegistry::Entry& e : registry->entries)
        if (e.keyType == keyType && e.name == key) return InstanceIdMap_Lookup(&e.instanceId);
    return nullptr;
}

}  // namespace orrery
