// Stream textures as scripts reach them: the managed constructor, the name,
// requested size and rate, the area, the six forwarded operations, and the
// pixel reads with their size checks.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable StreamTextureBindings_Table();
void StreamTextureBindings_Register();

}  // namespace orrery
