// The masked-settings component's scalar settings and ramp as scripts set
// and read them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioComponentBindings_Table();
void AudioComponentBindings_Register();

}  // namespace orrery
