// The registry behind the object registry entry points: per engine object
// (by instance id), the managed references scripts set values for, each with
// its value. A reference's handle is its place in the object's entry, in the
// order first set; setting it again replaces its value. The entry holds each
// reference through a runtime handle, so a collection keeps it, until the
// managed side goes (Clear). Main thread.
#pragma once

#include <cstdint>

#include "bindings/objects/platform_service_bindings.h"

namespace orrery {

// The operations start-up installs in ObjectRegistryOperations.
ObjectRegistryEntry* ObjectValueRegistry_Find(int32_t id);
// A null reference is never found, so it is not kept.
void ObjectValueRegistry_Set(int32_t id, ScriptObject* reference, uint64_t value);
// Lets every reference go (while the runtime that made the handles is there)
// and forgets every entry.
void ObjectValueRegistry_Clear();

}  // namespace orrery
