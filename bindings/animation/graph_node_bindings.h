// Entry points of animation graph nodes behind versioned handles: flags,
// slots, position and rotation, modes, connected inputs and new children.
// Each validates its handle first; an invalid one raises (a null pair the
// null-reference error, any other the argument error) and stores nothing.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable GraphNodeBindings_Table();
void GraphNodeBindings_Register();

}  // namespace orrery
