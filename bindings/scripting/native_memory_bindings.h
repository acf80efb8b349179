// The native memory entry points: tracked and untracked blocks by allocator
// kind, checked copies, replicate and fill, reference stores, pins, native
// calls, managed type sizes and the allocation-tracking counters.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable NativeMemory_Bindings();
void NativeMemory_RegisterBindings();

}  // namespace orrery
