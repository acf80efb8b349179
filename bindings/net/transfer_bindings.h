// The transfer hub and channel entry points: scripts post transfers to a
// hub and exchange messages with a channel's worker. Each takes the native
// object itself as its first argument.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable TransferBindings_Table();
void TransferBindings_RegisterBindings();

}  // namespace orrery
