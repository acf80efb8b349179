#include "scripting/probe_change_script.h"

#include "scripting/managed_exception_report.h"
#include "scripting/script_methods.h"
#include "serialize/classes/probe_change_event.h"

namespace orrery {
namespace {

// An exception the handler raises is reported, never propagated.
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
}

void ProbeChangeScript_Install() { ProbeChangeEvent_SetScriptCallback(&CallManagedHandler); }
void ProbeChangeScript_Uninstall() { ProbeChangeEvent_SetScriptCallback(nullptr); }

}  // namespace orrery
