/*
 * Runs a prepared call, reports a thrown exception if the record asks for it, and exposes the
 * boxed result's bytes.
 */
#include "scripting/script_handler_invoke.h"

namespace orrery {

const void* ScriptHandler_InvokeBoxed(const ScriptCallRecord* record) {
    ScriptErrorRecord error{};
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, record->target != nullptr ? record->target : record->fallback);
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result,
                     ScriptRuntimeApi_Invoke(record->method, object, record->arguments, &error.exception));
    // Reporting comes before the failure return below, which would otherwise drop the exception.
    if (error.exception != nullptr && record->report) {
        ScriptErrorRecord copy{};
        ScriptSlot_Store(&copy.exception, error.exception);
        copy.detail = error.detail;
        ScriptException_Report(copy, record->contextId, 0, 1);
    }
    if (ScriptError_IsPending(error) || result == nullptr) return nullptr;
    // Points into the managed result, so callers copy the value out at once.
    return ScriptObject_FirstField(result);
}

}  // namespace orrery
