// What scripts ask a 2D body about its attached shapes: which, whether they touch, what they hit, overlap and
// how far they are.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable BodyShapeQueries2DScript_Bindings();
void BodyShapeQueries2DScript_RegisterBindings();

}  // namespace orrery
