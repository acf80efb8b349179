// Entry points of a clip's playing state (time, speed, weight, rewinds) and
// of the animated component that owns the states.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PlaybackBindings_Table();
void PlaybackBindings_Register();

}  // namespace orrery
