/*
 * Keeps one script method as the listener and links a record's reset to it: setting a method
 * installs CallListener as the callback, null removes it, and each call hands the method a wrapper
 * made from the record.
 */
#include "bindings/gfx/script_notified_script.h"

#include "gfx/passes/device_routines.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_exception_report.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

ScriptMethod* g_listener = nullptr;

// An exception the listener raises is reported, never propagated into the
// engine code that reset the record.
void CallListener(ScriptNotifiedRecord* record) {
    if (g_listener == nullptr || g_scriptRuntime.ScriptRuntime_Invoke == nullptr) return;
    ScriptObject* created = nullptr;
    NativeToManagedObject(&created, record);
    ScriptObject* wrapper = nullptr;
    ScriptText_HoldReference(&wrapper, created);
    // The runtime receives the address of the slot that holds the wrapper, so the slot must
    // outlive the invocation.
    void* arguments[1] = {&wrapper};
    ScriptObject* exception = nullptr;
    ScriptRuntimeApi_Invoke(g_listener, nullptr, arguments, &exception);
    if (exception != nullptr) ManagedException_Report(exception, "ScriptNotified_Reset", 0, 1);
}

}  // namespace

ScriptMethod* ScriptNotifiedScript_SetListener(ScriptMethod* listener) {
    ScriptMethod* previous = g_listener;
    g_listener = listener;
    ScriptNotified_SetScriptCallback(listener != nullptr ? &CallListener : nullptr);
    return previous;
}

}  // namespace orrery
