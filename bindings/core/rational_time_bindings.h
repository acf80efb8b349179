// The rational time entry points: validity tests, conversion from and to
// seconds and to another rate, and the four operations, each checking its
// arguments and answering a fallback time after a failed check.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable RationalTime_Bindings();
void RationalTime_RegisterBindings();

}  // namespace orrery
