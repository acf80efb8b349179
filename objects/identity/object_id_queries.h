// Questions about objects asked by instance id: the order of two objects by
// their ordering value, and the slot an object occupies. What an object's
// ordering value and slot are belongs to the module that owns such objects;
// it fills the hooks from its install routine.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ObjectIdQueryHooks {
    // The object's ordering value (0 for an object that has none).
    float (*orderingValue)(const EngineObject* object) = nullptr;
    // The slot index the object occupies, -1 for none.
    int32_t (*slotIndex)(const EngineObject* object) = nullptr;
};
extern HookSlot<ObjectIdQueryHooks> g_objectIdQueryHooks;
void ObjectIdQuery_InstallHooks(const ObjectIdQueryHooks& hooks);
void ObjectIdQuery_UninstallHooks();

// True when a's object has the smaller ordering value. A strict weak order
// whatever the values: NaN values order after every number, and ids that do
// not resolve after every object, so a sort over it stays in bounds.
bool IdOrder_Less(int32_t a, int32_t b);
// The slot index of the object with the id, looked up under the instance-id
// read lock; -1 when the id is 0 or does not resolve.
int32_t ObjectById_GetSlotIndex(const int32_t* id);

}  // namespace orrery
