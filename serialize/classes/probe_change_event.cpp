/*
 * Keeps the one script handler in an atomic pointer apart from the native list, so setting it
 * replaces the previous handler and leaves the listeners alone.
 */
#include "serialize/classes/probe_change_event.h"

#include <atomic>

namespace orrery {
namespace {
std::atomic<ProbeChangeScriptCallback> g_callback{nullptr};
}  // namespace

CallbackList* ProbeChangeEvent_List() { return &GlobalCallbacks_Get()->lists[kProbeChangeListIndex]; }

void ProbeChangeEvent_SetScriptCallback(ProbeChangeScriptCallback callback) {
    g_callback.store(callback, std::memory_order_release);
}

void GlobalEvent_RaiseWithScriptCallback() {
    CallbackList_InvokeAll(ProbeChangeEvent_List());
    // Loaded once, so the pointer tested for null is the one called.
    if (ProbeChangeScriptCallback callback = g_callback.load(std::memory_order_acquire)) callback();
}

}  // namespace orrery
