// The renderer's slots as scripts reach them one by one or as a new array,
// and whether it carries property sheets. Every entry point receives the
// native renderer first.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable RendererSlot_Bindings();
void RendererSlot_RegisterBindings();

}  // namespace orrery
