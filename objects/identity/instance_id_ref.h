// InstanceIdRef: an object reference as engine operations take and return it,
// one instance id (0 for no object), and the lookup that never loads.
//
//   InstanceIdRef ref{object->instanceId};
//   EngineObject* same = FindObjectByInstanceId(&ref);  // null once destroyed
#pragma once

#include <cstdint>

namespace orrery {

class EngineObject;

struct InstanceIdRef {
    int32_t instanceId;
};
static_assert(sizeof(InstanceIdRef) == 4);

// The object the instance-id map holds for the reference's id, or null: id 0
// answers before any lock; otherwise the map is read under the instance-id
// read lock, and an id that is not in it gives null (nothing is loaded).
EngineObject* FindObjectByInstanceId(const InstanceIdRef* ref);

}  // namespace orrery
