// Render targets as scripts bind them on the graphics device: a render
// texture, surface records (one pair, or several colour surfaces with or
// without their actions), the surfaces bound now, unordered-write textures
// and buffers, and the pending actions of a surface record.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable RenderTarget_Bindings();
void RenderTarget_RegisterBindings();

}  // namespace orrery
