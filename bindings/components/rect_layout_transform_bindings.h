// Script entry points of the rectangle-layout component: its rectangle and
// layout C brought up to date before they are read, layouts A, B, D and E
// read as stored, every layout set through the component's vector setter,
// and the option flag.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable RectLayoutTransformBindings();

}  // namespace orrery
