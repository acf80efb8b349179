// Audio group lookups by name, by target and through a node handle, as
// scripts call them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioGroupBindings_Table();
void AudioGroupBindings_Register();

}  // namespace orrery
