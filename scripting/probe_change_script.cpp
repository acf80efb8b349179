#include "scripting/probe_change_script.h"

#include <atomic>

#include "scripting/managed_exception_report.h"
#include "serialize/classes/probe_change_event.h"

namespace orrery {
namespace {

std::atomic<ScriptMethod*> g_handler{nullptr};

// An exception the handler raises is reported, never propagated.
void CallManagedHandler() {
    ScriptMethod* handler = g_handler.load(std::memory_order_acquire);
    if (handler == nullptr) return;
    ScriptObject* exception = nullptr;
    ScriptRuntimeApi_Invoke(handler, nullptr, nullptr, &exception);
    if (exception != nullptr) ManagedException_Report(exception, "probe change", 0, 1);
}

}  // namespace

void ProbeChangeEvent_SetManagedHandler(ScriptMethod* handler) {
    g_handler.store(handler, std::memory_order_release);
    ProbeChangeEvent_SetScriptCallback(handler != nullptr ? &CallManagedHandler : nullptr);
}

}  // namespace orrery
