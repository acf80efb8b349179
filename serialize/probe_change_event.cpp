/*
 * Raising the event runs the native callback list first and then the managed handler, whose
 * pointer is published with a release store and picked up with an acquire load.
 */
#include "serialize/probe_change_event.h"

#include <atomic>

#include "scripting/managed_exception_report.h"

namespace orrery {
namespace {
std::atomic<ScriptMethod*> g_handler{nullptr};
}  // namespace

CallbackList* ProbeChangeEvent_List() { return &GlobalCallbacks_Get()->lists[kProbeChangeListIndex]; }

void ProbeChangeEvent_SetManagedHandler(ScriptMethod* handler) { g_handler.store(handler, std::memory_order_release); }

void GlobalEvent_RaiseWithScriptCallback() {
    CallbackList_InvokeAll(ProbeChangeEvent_List());
    // Loaded once, so the null test and the call use the same handler.
    ScriptMethod* handler = g_handler.load(std::memory_order_acquire);
    if (handler == nullptr) return;
    ScriptObject* exception = nullptr;
    ScriptRuntimeApi_Invoke(handler, nullptr, nullptr, &exception);
    if (exception != nullptr) ManagedException_Report(exception, "probe change", 0, 1);
}

}  // namespace orrery
