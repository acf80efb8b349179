// The stereo display entry points: its settings, state, overridable values
// and engine objects. Each takes the native display itself as its first
// argument.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable StereoDisplayBindings_Table();
void StereoDisplayBindings_RegisterBindings();

}  // namespace orrery
