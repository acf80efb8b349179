// Static geometry queries for scripts (boxes, planes, point sets) and the
// edge-offset record that grows and shrinks rectangles.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable Geometry_Bindings();
void Geometry_RegisterBindings();

}  // namespace orrery
