// The two effect components' parameters as scripts set and read them one
// at a time.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioEffectBindings_Table();
void AudioEffectBindings_Register();

}  // namespace orrery
