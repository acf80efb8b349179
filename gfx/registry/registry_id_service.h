// The registry id service: ids for live handle registries, each with a
// record the registry owns (its change sets), found by id from anywhere the
// engine reports changes of registered source objects. Any thread; one lock.
#pragma once

#include <cstdint>

namespace orrery {

// A new id (from 1) for record; raises the live count.
uint32_t RegistryIdService_Register(void* record);
// The record goes with the id; the live count drops. Unknown ids: nothing.
void* RegistryIdService_Unregister(uint32_t id);
void* RegistryIdService_Find(uint32_t id);
int32_t RegistryIdService_LiveCount();
// Calls visit for every live id and record, under the service's lock.
void RegistryIdService_ForEach(void (*visit)(uint32_t id, void* record, void* user), void* user);

}  // namespace orrery
