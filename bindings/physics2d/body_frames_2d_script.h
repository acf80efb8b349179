// The 2D body's frame conversions, point velocities, forces at a point, pose matrix and closest point, as
// scripts reach them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable BodyFrames2DScript_Bindings();
void BodyFrames2DScript_RegisterBindings();

}  // namespace orrery
