// The all-hits casts through a 2D physics space and the script methods of
// the query filter, as scripts reach them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CastQueries2DScript_Bindings();
void CastQueries2DScript_RegisterBindings();

}  // namespace orrery
