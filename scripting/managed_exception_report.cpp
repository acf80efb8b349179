/*
 * Turns an exception into one log line that names its class and the call that raised it.
 */
#include "scripting/managed_exception_report.h"

#include <string>

#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

void ManagedException_Report(ScriptObject* exception, const char* source, int, int) {
    if (exception == nullptr) return;
    const char* type = "exception";
    // Both table entries are checked first, so a runtime without them still gets its line, with
    // "exception" as the type.
    if (g_scriptRuntime.ScriptRuntime_ObjectClass != nullptr &&
        g_scriptRuntime.ScriptRuntime_TypeName != nullptr)
        type = g_scriptRuntime.ScriptRuntime_TypeName(g_scriptRuntime.ScriptRuntime_ObjectClass(exception));
    std::string text;
    FormatString(text, "Managed code raised %s in %s", type, source != nullptr ? source : "an engine call");
    LogReport_Simple(text.c_str(), __FILE__, __LINE__);
}

}  // namespace orrery
