// Emitters as scripts reach them: asset and output target, position in
// seconds and samples, scheduled start and stop, pause and resume, the
// player and the effect parameters.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioEmitterBindings_Table();
void AudioEmitterBindings_Register();

}  // namespace orrery
