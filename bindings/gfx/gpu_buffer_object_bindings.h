// The GPU buffer object's entry points: creation, release, validity, data
// upload and read-back, debug name, counters and counter copies. They
// receive the native buffer object; a null one does nothing.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable GpuBufferObject_Bindings();
void GpuBufferObject_RegisterBindings();

}  // namespace orrery
