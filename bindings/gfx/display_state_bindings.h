// A display's state record as scripts read and change it, chosen by display
// index (-1: the record the display-record provider supplies), the mode
// classifiers, and single accessors of the graphics device, the global
// settings record and the object service.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable DisplayState_Bindings();
void DisplayState_RegisterBindings();

}  // namespace orrery
