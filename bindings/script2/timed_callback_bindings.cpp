/*
 * Lets script components schedule, cancel and query delayed method calls by name on the global
 * timed queue, and offers the wait requests to scripts. A scheduled call is stored with the
 * component's instance id, one shared callback and a heap copy of the method name. Cancelling and
 * querying build a filter from the same three values, so scheduling and filtering must change
 * together.
 */
#include "bindings/script2/timed_callback_bindings.h"

#include <cstring>

#include "scripting/entry_point_shapes.h"
#include "scripting/script_methods.h"

namespace orrery {
namespace {

// A null component maps to id 0, both when scheduling and when matching, so the two sides agree.
int32_t OwnerId(const EngineObject* self) { return self != nullptr ? self->instanceId : 0; }

// The component's invoke entries, of one name when name is not null.
template <class Step>
auto WithInvokes(EngineObject* self, const char* name, Step&& step) {
    // Taken once and captured by value, so the filter does not touch the component while the queue
    // is walked.
    const int32_t owner = OwnerId(self);
    // The step receives the filter and decides what to do with it, so removal and lookup share one
    // definition of a match; its result is returned unchanged.
    return step([owner, name](const TimedCallbackEntry& entry) {
        // The callback is compared too, because other timed entries may carry the same target id
        // and must not be cancelled as invokes.
        if (entry.targetId != owner || entry.callback != ScriptInvoke_ByNameCallback) return false;
        if (name == nullptr) return true;
        // Names match exactly and with case: "Fire" does not match "fire". An entry without a name
        // matches only when no name was asked for.
        return entry.data != nullptr && std::strcmp(static_cast<const char*>(entry.data), name) == 0;
    });
}

}  // namespace

namespace script {
// The leading :: is essential: without it, this function would call itself without end.
WaitRequest* WaitRequest_ForNextFrame() { return ::orrery::WaitRequest_ForNextFrame(); }
WaitRequest* WaitRequest_ForSeconds(float seconds) { return ::orrery::WaitRequest_ForSeconds(seconds); }
WaitRequest* WaitRequest_OnFirstClock() { return ::orrery::WaitRequest_OnFirstClock(); }
WaitRequest* WaitRequest_OnThirdClock() { return ::orrery::WaitRequest_OnThirdClock(); }
}  // namespace script

void ScriptComponent_InvokeDelayed(EngineObject* self, const ScriptStringView* method, float delay,
                                   float repeatRate) {
    // The queue keeps the name after this call, but the converted text dies with the block below,
    // so a separate copy is made. The queue is also given ScriptInvoke_FreeName to release it. For
    // a null method the name stays null and the entry is still scheduled.
    char* name = nullptr;
    if (method != nullptr) {
        ScriptTextArg text(method);
        name = ScriptInvoke_CopyName(text.c_str(), text.size());
    }
    const int32_t owner = OwnerId(self);
    TimedQueue_Schedule(ScriptInvoke_ByNameCallback, &owner, delay, name, repeatRate, ScriptInvoke_FreeName,
                        kTimedKindDelayedInvoke, 0);
    // Without a queue nothing holds the copy.
    if (TimedQueue_Global() == nullptr) ScriptInvoke_FreeName(name);
}

void ScriptComponent_CancelAllInvokes(EngineObject* self) {
    // Without a queue there can be nothing to cancel, so the call does nothing.
    if (TimedCallbackQueue* queue = TimedQueue_Global())
        WithInvokes(self, nullptr, [queue](auto match) { return TimedQueue_RemoveMatching(queue, match); });
}

bool ScriptComponent_IsAnyInvokePending(EngineObject* self) {
    TimedCallbackQueue* queue = TimedQueue_Global();
    return queue != nullptr &&
           WithInvokes(self, nullptr, [queue](auto match) { return TimedQueue_AnyMatching(queue, match); });
}

void ScriptComponent_CancelInvoke(EngineObject* self, const ScriptStringView* method) {
    TimedCallbackQueue* queue = TimedQueue_Global();
    // A null method cancels nothing; clearing every invoke is left to
    // ScriptComponent_CancelAllInvokes.
    if (queue == nullptr || method == nullptr) return;
    // Must stay alive through the next statement, since the filter keeps only a pointer to its
    // characters.
    ScriptTextArg text(method);
    WithInvokes(self, text.c_str(), [queue](auto match) { return TimedQueue_RemoveMatching(queue, match); });
}

bool ScriptComponent_IsInvokePending(EngineObject* self, const ScriptStringView* method) {
    TimedCallbackQueue* queue = TimedQueue_Global();
    // A missing queue or a null method answers false, even if the component has other invokes
    // waiting.
    if (queue == nullptr || method == nullptr) return false;
    ScriptTextArg text(method);
    return WithInvokes(self, text.c_str(), [queue](auto match) { return TimedQueue_AnyMatching(queue, match); });
}

// The wait requests use the script namespace forwarders; the remaining entries, including the
// frame hook registration, are bound directly.
BindingTable TimedCallbackBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_SCRIPT_ENTRY(WaitRequest_ForNextFrame),
        ORRERY_SCRIPT_ENTRY(WaitRequest_ForSeconds),
        ORRERY_SCRIPT_ENTRY(WaitRequest_OnFirstClock),
        ORRERY_SCRIPT_ENTRY(WaitRequest_OnThirdClock),
        ORRERY_ENTRY_POINT(TimedCallbacks_RegisterFrameHooks),
        ORRERY_ENTRY_POINT(ScriptComponent_InvokeDelayed),
        ORRERY_ENTRY_POINT(ScriptComponent_CancelAllInvokes),
        ORRERY_ENTRY_POINT(ScriptComponent_IsAnyInvokePending),
        ORRERY_ENTRY_POINT(ScriptComponent_CancelInvoke),
        ORRERY_ENTRY_POINT(ScriptComponent_IsInvokePending),
    };
    return kTable;
}

}  // namespace orrery
