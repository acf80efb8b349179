// Script entry points of the named-list keyword owner: its enabled keywords
// moved to and from managed arrays as for a dispatch program, its named
// entries added (the strings copied into an ordered map first, so a call
// adds them in name order) and checked (a failed check is logged and
// answers false, never raised), the list reset or its count refreshed,
// and the native object behind a new managed wrapper. Script thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable NamedListObjectBindings();

}  // namespace orrery
