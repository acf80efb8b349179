// The entry points of the nine 2D joint components: cached properties,
// setters that reach the Box2D joint, and the joint's live measurements.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable JointComponents2DScript_Bindings();
void JointComponents2DScript_RegisterBindings();

}  // namespace orrery
