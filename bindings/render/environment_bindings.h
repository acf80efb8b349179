// The environment entry points: the scene settings block's integer and
// float, the environment provider (harmless while none is installed) and
// the refresh of the render settings' environment coefficients, the
// selected environment source's float (the default source's when it does
// not resolve) and the forwarder, which prepares the scene settings' block.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable Environment_Bindings();
void Environment_RegisterBindings();

}  // namespace orrery
