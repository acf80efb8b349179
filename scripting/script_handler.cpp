/*
 * Takes a managed handler call from its stored handles to a log line. Preparing turns the holder's
 * handles into object references, invoking runs the method on one of them and hands any exception
 * back, and reporting writes that exception to the log. Invoking does not report by itself; the
 * caller decides that from the record's flag.
 */
#include "scripting/script_handler.h"

#include <string>

#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The exception's message field, read through the runtime's reflection.
std::string ExceptionText(ScriptObject* exception) {
    ScriptClass* klass = ScriptRuntimeApi_ObjectClass(exception);
    ScriptField* field = ScriptRuntimeApi_FindField(klass, "_message");
    // The class name is the answer by itself when the field or its string is missing; otherwise
    // the result is the name, ": " and the message.
    std::string text = ScriptRuntimeApi_TypeName(klass);
    if (field == nullptr) return text;
    // The field offset counts from the start of the object, so it is added to the object's own
    // address.
    ScriptObject* message = *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(exception) +
                                                              ScriptRuntimeApi_FieldOffset(field));
    if (message == nullptr) return text;
    const char16_t* units = g_scriptRuntime.ScriptRuntime_StringChars(message);
    const int32_t length = g_scriptRuntime.ScriptRuntime_StringLength(message);
    text += ": ";
    // Works per UTF-16 unit: anything beyond ASCII becomes '?', and a surrogate pair becomes two.
    for (int32_t i = 0; i < length; ++i) text += units[i] < 0x80 ? static_cast<char>(units[i]) : '?';
    return text;
}

}  // namespace

ScriptCallRecord* ScriptHandler_PrepareCall(ScriptCallRecord* record, const ScriptHandlerHolder* holder) {
    record->method = holder->method;
    // Handle 0 means no object and gives null without asking the runtime.
    ScriptSlot_Store(&record->target,
                     holder->target != 0 ? ScriptRuntimeApi_HandleTarget(holder->target) : nullptr);
    ScriptSlot_Store(&record->fallback,
                     holder->fallback != 0 ? ScriptRuntimeApi_HandleTarget(holder->fallback) : nullptr);
    record->contextId = holder->contextId;
    // Resets the argument block, so a caller with arguments has to set it after this call.
    record->arguments = nullptr;
    record->report = holder->report ? 1 : 0;
    return record;
}

ScriptObject* ScriptHandler_Invoke(const ScriptCallRecord* record, ScriptErrorRecord* error) {
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, record->target != nullptr ? record->target : record->fallback);
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result,
                     ScriptRuntimeApi_Invoke(record->method, object, record->arguments, &error->exception));
    return result;
}

void ScriptException_Report(ScriptErrorRecord copy, int32_t contextId, int32_t, int32_t) {
    if (copy.exception == nullptr) return;
    std::string message;
    FormatString(message, "Exception thrown by a managed handler (context %d): %s", contextId,
                 ExceptionText(copy.exception).c_str());
    LogRecord record;
    // Points into the local string, which must stay alive until LogReport returns.
    record.message = message.c_str();
    record.file = __FILE__;
    record.line = __LINE__;
    LogReport(record);
}

}  // namespace orrery
