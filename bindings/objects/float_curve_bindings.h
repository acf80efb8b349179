// The float curve entry points: curves owned by scripts through a native
// pointer, their keys read, replaced, added, moved and removed, their wrap
// modes in the scripts' numbering, evaluation and a content hash.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable FloatCurve_Bindings();
void FloatCurve_RegisterBindings();

}  // namespace orrery
