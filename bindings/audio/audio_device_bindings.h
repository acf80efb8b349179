// Input devices and the capture mode of the audio context as scripts reach
// them: device lookup and names, input sessions, capture frames and records,
// and the capture list (empty in this build: no engine service keeps
// managed references for the capture mode).
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AudioDeviceBindings_Table();
void AudioDeviceBindings_Register();

}  // namespace orrery
