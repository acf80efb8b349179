// Output and spectrum capture into script float arrays, of the whole mix
// and of one emitter.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioCaptureBindings_Table();
void AudioCaptureBindings_Register();

}  // namespace orrery
