// The managed handler of the probe-change event: a static method without
// arguments called after the event's native listeners
// (serialize/classes/probe_change_event.h). It is the probe-event entry of
// the engine's managed-method table (scripting/script_methods.h), resolved
// with the others when the managed side is loaded; the scripting module's
// install step connects the event to it.
//
// Main thread.
#pragma once

#include "scripting/script_runtime_api.h"

namespace orrery {

// Stores the handler in the managed-method table (null: none).
void ProbeChangeEvent_SetManagedHandler(ScriptMethod* handler);
// The event calls the table's handler after its native listeners, from
// start-up to shutdown.
void ProbeChangeScript_Install();
void ProbeChangeScript_Uninstall();

}  // namespace orrery
