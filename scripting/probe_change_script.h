// The managed handler of the probe-change event: a static method called
// after the event's native listeners (serialize/classes/probe_change_event.h).
//
// Main thread.
#pragma once

#include "scripting/script_runtime_api.h"

namespace orrery {

// The managed static method called after the native listeners (null: none).
void ProbeChangeEvent_SetManagedHandler(ScriptMethod* handler);

}  // namespace orrery
