// Scripts create and drive media player back ends, open and release them
// through the registry, and ask whether a video decoder is available. These
// entry points receive the back end's or the registry's own address.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

// True when the platform's decoder enumeration finds a decoder that
// activates; every object it handed out is released on every path.
bool MediaDecoderProbe();

BindingTable MediaBindings_Bindings();
void MediaBindings_RegisterBindings();

}  // namespace orrery
