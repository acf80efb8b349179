// Blits scripts call: a texture drawn into a render texture (or a target
// part, or the current target) through a material or the built-in copy
// material.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable TextureBlit_Bindings();
void TextureBlit_RegisterBindings();

}  // namespace orrery
