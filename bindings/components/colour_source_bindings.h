// Entry points that read and write the colour-source component's fields.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ColourSourceBindings_Table();
void ColourSourceBindings_Register();

}  // namespace orrery
