/*
 * Turns script text into engine log reports through one helper that supplies the file and instance
 * id, while its callers choose the kind and line.
 */
#include "bindings/script2/runtime_service_bindings.h"

#include "scripting/entry_point_shapes.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The line is a constant from the header, 85 for errors and 90 for warnings, so editing this file
// does not move it.
void File(const ScriptStringView* text, int32_t kind, int32_t line) {
    ScriptTextArg message(text);
    LogReport_OfKind(message.c_str(), __FILE__, line, kind, -1);
}

}  // namespace

void ScriptLog_Ignore(const ScriptStringView* text) { ScriptTextArg discarded(text); }
void ScriptLog_Error(const ScriptStringView* text) { File(text, kLogKindError, kScriptLogErrorLine); }
void ScriptLog_Warning(const ScriptStringView* text) { File(text, kLogKindValueWarning, kScriptLogWarningLine); }

BindingTable RuntimeServiceBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(ScriptLog_Ignore),
        ORRERY_ENTRY_POINT(ScriptLog_Error),
        ORRERY_ENTRY_POINT(ScriptLog_Warning),
    };
    return kTable;
}

}  // namespace orrery
