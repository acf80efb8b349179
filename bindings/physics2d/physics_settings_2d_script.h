// The 2D physics settings as one record, as scripts read them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PhysicsSettings2DScript_Bindings();
void PhysicsSettings2DScript_RegisterBindings();

}  // namespace orrery
