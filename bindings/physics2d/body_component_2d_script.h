// The 2D body component's entry points: pose, motion, sleep, mass and
// settings of a BodyComponent2D, as scripts reach them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable BodyComponent2DScript_Bindings();
void BodyComponent2DScript_RegisterBindings();

}  // namespace orrery
