// The sprite's outline paths (count, read, view, resize, replace) and its
// list of referenced objects without duplicates. Every entry point receives
// the native sprite first.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SpriteOutline_Bindings();
void SpriteOutline_RegisterBindings();

}  // namespace orrery
