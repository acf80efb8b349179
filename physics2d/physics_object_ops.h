// What every 2D physics handle kind (body, shape, chain, joint) offers
// scripts alike, one template per operation over the kind: the object the
// handle is linked to (kept as an instance id, never an address) and the
// 40-byte record of the script's own values. An invalid handle reads as
// nothing (instance id 0, the zero record) and ignores a change.
#pragma once

#include <cstdint>

#include "objects/identity/instance_id_ref.h"
#include "physics2d/physics_ids.h"

namespace orrery {

template <PhysicsIdKind Kind>
InstanceIdRef* PhysicsObject_GetLinkedObject(InstanceIdRef* area, uint64_t id) {
    area->instanceId = PhysicsIds_LinkedObject(Kind, id);
    return area;
}
template <PhysicsIdKind Kind>
void PhysicsObject_SetLinkedObject(uint64_t id, const InstanceIdRef* object) {
    PhysicsIds_SetLinkedObject(Kind, id, object->instanceId);
}
template <PhysicsIdKind Kind>
PhysicsUserRecord2D* PhysicsObject_GetUserRecord(PhysicsUserRecord2D* area, uint64_t id) {
    *area = PhysicsIds_UserRecord(Kind, id);
    return area;
}
template <PhysicsIdKind Kind>
void PhysicsObject_SetUserRecord(uint64_t id, const PhysicsUserRecord2D* record) {
    PhysicsIds_SetUserRecord(Kind, id, *record);
}

}  // namespace orrery
