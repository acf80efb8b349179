// The sample recorder entry points: recorders made for a trace marker,
// controlled, queried and read sample by sample or in bulk, and the range
// records written into a script's buffer. A recorder handle that names no
// live recorder reads as a recorder without marker and slots.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SampleRecorder_Bindings();
void SampleRecorder_RegisterBindings();

}  // namespace orrery
