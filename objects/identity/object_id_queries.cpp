/*
 * Answers questions about objects from their ids: the map turns the id into an object, then a hook
 * supplies the value. One path builds a sort key, the other returns a slot index.
 */
#include "objects/identity/object_id_queries.h"

#include <cmath>
#include <utility>

#include "core/threading/instance_id_lock.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

// (rank, value): 0 numbers (infinities included), 1 NaN, 2 unresolved.
std::pair<int, float> OrderKey(int32_t id) {
    const EngineObject* object = InstanceIdMap_Lookup(&id);
    if (object == nullptr) return {2, 0.0f};
    const float value = g_objectIdQueryHooks.Call(&ObjectIdQueryHooks::orderingValue, object);
    // NaN compares false with every number, which would break a sort, so a fixed 0 stands in and
    // makes all NaNs equal.
    if (std::isnan(value)) return {1, 0.0f};
    return {0, value};
}

}  // namespace

ORRERY_HOOK_SLOT(ObjectIdQueryHooks, g_objectIdQueryHooks, ObjectIdQuery,
                 ORRERY_HOOK_FIELD(ObjectIdQueryHooks, orderingValue),
                 ORRERY_HOOK_FIELD(ObjectIdQueryHooks, slotIndex))

bool IdOrder_Less(int32_t a, int32_t b) { return OrderKey(a) < OrderKey(b); }

int32_t ObjectById_GetSlotIndex(const int32_t* id) {
    if (*id == 0) return -1;
    InstanceIdLock_ReadEnter();
    const EngineObject* object = InstanceIdMap_Lookup(id);
    // The hook runs before the lock is left, because it uses the pointer just looked up.
    const int32_t slot = object != nullptr && g_objectIdQueryHooks->slotIndex != nullptr
                             ? g_objectIdQueryHooks->slotIndex(object)
                             : -1;
    InstanceIdLock_ReadLeave();
    return slot;
}

}  // namespace orrery
