// The setters and getters of the 2D body-list components and the two-vector component.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable BodyListComponents2DScript_Bindings();
void BodyListComponents2DScript_RegisterBindings();

}  // namespace orrery
