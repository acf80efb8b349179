// The sprite draw component's script entry points: its sprite, colour,
// flags, integer settings, size, threshold, switch and mode, and its mesh
// data handed out with a reference.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SpriteDraw_Bindings();
void SpriteDraw_RegisterBindings();

}  // namespace orrery
