// The box probe's settings as scripts read and change them, its world box,
// textures and decode values, renders on request, and the probe manager's
// default texture.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable BoxProbe_Bindings();
void BoxProbe_RegisterBindings();

}  // namespace orrery
