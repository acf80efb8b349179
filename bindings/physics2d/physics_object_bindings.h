// Scripts read and change 2D physics bodies, chains, joints and shapes by
// handle through their property and action entry points.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PhysicsObjectBindings_Bindings();
void PhysicsObjectBindings_RegisterBindings();
// Fills the physics ids' release of the managed references they hold; and empties it.
void PhysicsObjectBindings_Install();
void PhysicsObjectBindings_Uninstall();

}  // namespace orrery
