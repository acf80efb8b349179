// The id-keyed registry entry points: the entry registry's ids, states,
// values, paths, named records and releases, and the name registry's names
// by id. An id that is not registered reads as state 0, a zero value, an
// empty text and an empty list, releases nothing and uses no object.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

// The managed record of a named record: {string name; 64-bit value}.
inline constexpr char kRegistryNamedValueClass[] = "RegistryNamedValue";

BindingTable IdRegistry_Bindings();
void IdRegistry_RegisterBindings();

}  // namespace orrery
