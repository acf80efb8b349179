// Objects registered under a key type (their class) and a name, the way the
// engine's built-in objects are found again by their constant names.
//
//   Registry_Register(ObjectRegistry_Global(), Shader_Class(), "Default", 7, shader);
//   EngineObject* o = Registry_FindByName(ObjectRegistry_Global(), Shader_Class(), "Default", 7);
//
// The registry keeps instance ids, so an object destroyed since it was
// registered is not found. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/identity/engine_object.h"

namespace orrery {

struct ClassRecord;

struct ObjectRegistry {
    struct Entry {
        const ClassRecord* keyType;
        std::string name;
        int32_t instanceId;
    };
    std::vector<Entry> entries;
};

ObjectRegistry* ObjectRegistry_Global();
// A (key type, name) already registered names the new object from now on.
void Registry_Register(ObjectRegistry* registry, const ClassRecord* keyType, const char* name, size_t length,
                       const EngineObject* object);
void Registry_Unregister(ObjectRegistry* registry, const EngineObject* object);
void Registry_Clear(ObjectRegistry* registry);
// The live object registered under the key type and the name; null for none,
// a null or empty name, or an object that no longer resolves.
EngineObject* Registry_FindByName(const ObjectRegistry* registry, const ClassRecord* keyType,
                                  const char* name, size_t length);

}  // namespace orrery
