// Sprites made by scripts, quickly from a rect, pivot and texture or with
// every option, and a sprite's mesh replaced by script geometry.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SpriteCreation_Bindings();
void SpriteCreation_RegisterBindings();

}  // namespace orrery
