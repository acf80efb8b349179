// Audio group lookups by name, by target and through a node handle, as
// scripts call them, and the entry-handle test (exact version, payload set;
// never raises).
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioGroupBindings_Table();
void AudioGroupBindings_Register();

}  // namespace orrery
