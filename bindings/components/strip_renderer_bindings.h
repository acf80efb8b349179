// The strip renderers' script entry points: width and colour at the two
// ends, the style settings, the whole width curve and colour gradient, and
// the points of the ring strip and of the point strip, with the point
// strip's simplification.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable StripRenderer_Bindings();
void StripRenderer_RegisterBindings();

}  // namespace orrery
