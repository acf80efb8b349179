// Scripts create surface layers and set their values, set the object a grid
// data user component refers to, and run the two static surface layer
// queries. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SurfaceLayerBindings_Bindings();
void SurfaceLayerBindings_RegisterBindings();

}  // namespace orrery
