// The stand-in managed runtime, attached inside the library when a host asks
// for it (the export table's attachScriptRuntime): managed wrapper classes
// for every registered engine class, the registered binding tables bound with
// it, and the host's small table of managed-side calls. Main thread.
#pragma once

#include "library/export_table.h"

namespace orrery {

// Attaches on the first call; later calls return the same table.
const OrreryScriptHost* ScriptHost_Attach();
// Forgets every engine object's wrapper and destroys the runtime; harmless
// when none is attached.
void ScriptHost_Detach();

}  // namespace orrery
