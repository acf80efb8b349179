// The probe query entry points: scripts make a query over the engine's baked
// lighting probes, sample it at one position or a batch of positions, and
// destroy it.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ProbeQueryScript_Bindings();
void ProbeQueryScript_RegisterBindings();

}  // namespace orrery
