// The managed listener of a script-notified record's reset: a static method
// called with the record's wrapper as its only argument. Main thread.
#pragma once

#include "scripting/script_runtime_api.h"

namespace orrery {

// Sets the listener (null: none) and gives back the one it replaces. The
// reset calls it only while a runtime is attached.
ScriptMethod* ScriptNotifiedScript_SetListener(ScriptMethod* listener);

}  // namespace orrery
