// The job entry points: combining, scheduling and passing on job handles,
// job type records, the calling thread's job word, and the job system's
// settings and counters.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable Job_Bindings();
void Job_RegisterBindings();

}  // namespace orrery
