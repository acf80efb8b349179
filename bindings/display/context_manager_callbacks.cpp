/*
 * Connects the engine's context hook to two script callback slots, one for activation and one for
 * deactivation: the hook's bool picks the slot, and the call is then prepared, invoked and checked
 * for an exception.
 */
#include "bindings/display/context_manager_callbacks.h"

#include "display/interface_layer/per_context_manager.h"
#include "scripting/script_callbacks.h"

namespace orrery {
namespace {

// An exception the callback throws is reported and goes no further.
void InvokeContextCallback(bool activation) {
    const ScriptHandlerHolder& holder =
        g_scriptCallbacks->slots[activation ? kScriptCallbackContextActivated : kScriptCallbackContextDeactivated];
    if (holder.method == nullptr) return;
    ScriptCallRecord record;
    ScriptHandler_PrepareCall(&record, &holder);
    ScriptErrorRecord error{};
    ScriptHandler_Invoke(&record, &error);
    // An exception is reported only when the prepared record has a nonzero report; otherwise it is
    // dropped here.
    if (error.exception != nullptr && record.report != 0) ScriptException_Report(error, record.contextId, 0, 1);
}

}  // namespace

void ContextManagerCallbacks_Install() { ContextCallbacks_InstallHooks({&InvokeContextCallback}); }

void ContextManagerCallbacks_Uninstall() { ContextCallbacks_UninstallHooks(); }

}  // namespace orrery
