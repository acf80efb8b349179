#include "scripting/probe_change_script.h"

#include "scripting/managed_exception_report.h"
#include "scripting/script_methods.h"
#include "serialize/classes/probe_change_event.h"

namespace orrery {
namespace {

// The handler lives in the engine's method table, so one the managed side
// sets after start-up is the one the next change calls. An exception it
// raises is reported, never propagated.
void CallManagedHandler() {
    ScriptMethod* handler = ScriptMethods_Get()->methods[kScriptMethodProbeEvent];
    if (handler == nullptr || g_scriptRuntime.ScriptRuntime_Invoke == nullptr) return;
    ScriptObject* exception = nullptr;
    ScriptRuntimeApi_Invoke(handler, nullptr, nullptr, &exception);
    if (exception != nullptr) ManagedException_Report(exception, "probe change", 0, 1);
}

}  // namespace

void ProbeChangeEvent_SetManagedHandler(ScriptMethod* handler) {
    ScriptMethods_Get()->methods[kScriptMethodProbeEvent] = handler;
    ProbeChangeEvent_SetScriptCallback(&CallManagedHandler);
}

void ProbeChangeEvent_ClearManagedHandler() {
    ScriptMethods_Get()->methods[kScriptMethodProbeEvent] = nullptr;
    ProbeChangeEvent_SetScriptCallback(nullptr);
}

}  // namespace orrery
