// Entry points of the 2D interface layer's current context: colours, flags,
// texts, controls, panels, the clip stack and the calls of a pass.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ContextManagerBindings_Table();
void ContextManagerBindings_Register();

}  // namespace orrery
