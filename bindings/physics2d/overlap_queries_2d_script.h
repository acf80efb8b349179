// The 2D overlap entry points that answer every shape overlapping a point, circle, box or capsule as a new
// managed array.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable OverlapQueries2DScript_Bindings();
void OverlapQueries2DScript_RegisterBindings();

}  // namespace orrery
