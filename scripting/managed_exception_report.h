// Reports an exception that managed code raised into an engine call.
#pragma once

#include "scripting/script_runtime_api.h"

namespace orrery {

// Logs the exception with the source that made the call. Does nothing for a
// null exception. mode and flag are passed as 0 and 1 by the callers.
void ManagedException_Report(ScriptObject* exception, const char* source, int mode, int flag);

}  // namespace orrery
