#include "scripting/script_methods.h"

#include "scripting/script_handler.h"

namespace orrery {

ScriptMethodTable* ScriptMethods_Get() {
    static ScriptMethodTable table{};
    return &table;
}

void ScriptArguments_Begin(ScriptArguments* frame, ScriptMethod* method) {
    *frame = ScriptArguments{};
    frame->method = method;
    frame->reportException = 1;
}

bool ScriptArguments_Add(ScriptArguments* frame, void* argument, int32_t kind) {
    if (frame->count >= kScriptArgumentSlots) return false;
    frame->slots[frame->count] = argument;
    frame->kinds[frame->count] = kind;
    ++frame->count;
    return true;
}

ScriptObject* ScriptMethod_Invoke(ScriptMethod* method, ScriptObject* target, ScriptArguments* frame,
                                  ScriptObject** exception) {
    if (method == nullptr || g_scriptRuntime.ScriptRuntime_Invoke == nullptr) return nullptr;
    ScriptObject* thrown = nullptr;
    ScriptObject* result =
        ScriptRuntimeApi_Invoke(method, target, frame != nullptr ? frame->slots : nullptr, &thrown);
    if (exception != nullptr) ScriptSlot_Store(exception, thrown);
    if (thrown != nullptr && frame != nullptr && frame->reportException) {
        ScriptErrorRecord error{};
        ScriptSlot_Store(&error.exception, thrown);
        ScriptException_Report(error, 0, 0, 1);
    }
    return result;
}

}  // namespace orrery
