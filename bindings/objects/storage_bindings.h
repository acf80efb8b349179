// The storage item entry points: items looked up by handle (their id, in
// the manager's priority order), their fields read and changes forwarded,
// and the manager's static queries and changes. A handle that names no item
// raises the invalid-handle error after writing the fallback.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable Storage_Bindings();
void Storage_RegisterBindings();

}  // namespace orrery
