// The managed handler of the probe-change event: a static method called
// after the event's native listeners (serialize/classes/probe_change_event.h).
// The scripting module hooks the event up when it is installed; the handler
// itself is the method table's probe-event entry, which the managed side may
// set at any time.
//
// Main thread.
#pragma once

#include "scripting/script_runtime_api.h"

namespace orrery {

// Sets the managed static method called after the native listeners (null:
// none) and hooks the event up.
void ProbeChangeEvent_SetManagedHandler(ScriptMethod* handler);
// Unhooks the event and forgets the handler.
void ProbeChangeEvent_ClearManagedHandler();

}  // namespace orrery
