/*
 * Turns script calls into entries on the global timed-callback queue and into operations on script
 * tasks, keyed by the component's instance id except for the wait requests, which name no
 * component. Delayed invokes share one callback and carry a copy of the method name as their data,
 * so cancelling them and asking after them both come down to matching queue entries through
 * WithInvokes. A task to be stopped on its own must first be found in the owner's running list,
 * and its resume entries are removed before the stop. TimedCallbackBindings lists the entry
 * points.
 */
#include "bindings/objects/timed_callback_bindings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_methods.h"
#include "scripting/script_tasks.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

int32_t OwnerId(const EngineObject* self) { return self != nullptr ? self->instanceId : 0; }

// The component's invoke entries, of one name when name is not null.
template <class Step>
auto WithInvokes(EngineObject* self, const char* name, Step&& step) {
    // The matcher holds the bare name pointer, not a copy, so step has to finish with it before
    // the caller's text goes away. The callers here run the queue operation inside the call.
    const int32_t owner = OwnerId(self);
    return step([owner, name](const TimedCallbackEntry& entry) {
        // The callback is tested before the data is read, because only entries of this callback
        // are known to carry a method name there. For owner 42 and name "Fire", an entry of 42
        // with data "Fire" matches, while 42 with "Reload", or any entry with another callback,
        // stays untouched.
        if (entry.targetId != owner || entry.callback != ScriptInvoke_ByNameCallback) return false;
        if (name == nullptr) return true;
        // An entry scheduled without a name has null data. It fails every search by name and is
        // reached only by the searches that pass a null name.
        return entry.data != nullptr && std::strcmp(static_cast<const char*>(entry.data), name) == 0;
    });
}

}  // namespace

namespace script {
// The leading :: is needed in these four forwarders: without it the name would resolve to the
// function itself and recurse without end.
WaitRequest* WaitRequest_ForNextFrame() { return ::orrery::WaitRequest_ForNextFrame(); }
WaitRequest* WaitRequest_ForSeconds(float seconds) { return ::orrery::WaitRequest_ForSeconds(seconds); }
WaitRequest* WaitRequest_OnFirstClock() { return ::orrery::WaitRequest_OnFirstClock(); }
WaitRequest* WaitRequest_OnThirdClock() { return ::orrery::WaitRequest_OnThirdClock(); }
}  // namespace script

void ScriptComponent_InvokeDelayed(EngineObject* self, const ScriptStringView* method, float delay,
                                   float repeatRate) {
    char* name = nullptr;
    if (method != nullptr) {
        ScriptTextArg text(method);
        // The queue entry outlives this call while text does not, so the entry gets its own copy,
        // passed on together with ScriptInvoke_FreeName to release it.
        name = ScriptInvoke_CopyName(text.c_str(), text.size());
    }
    const int32_t owner = OwnerId(self);
    TimedQueue_Schedule(ScriptInvoke_ByNameCallback, &owner, delay, name, repeatRate, ScriptInvoke_FreeName,
                        kTimedKindDelayedInvoke, 0);
    // Without a queue nothing holds the copy.
    if (TimedQueue_Global() == nullptr) ScriptInvoke_FreeName(name);
}

void ScriptComponent_CancelAllInvokes(EngineObject* self) {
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
    // Returning on a null method matters: a null name given to WithInvokes means every name, so
    // the call would cancel all of the component's invokes.
    if (queue == nullptr || method == nullptr) return;
    ScriptTextArg text(method);
    WithInvokes(self, text.c_str(), [queue](auto match) { return TimedQueue_RemoveMatching(queue, match); });
}

bool ScriptComponent_IsInvokePending(EngineObject* self, const ScriptStringView* method) {
    TimedCallbackQueue* queue = TimedQueue_Global();
    if (queue == nullptr || method == nullptr) return false;
    ScriptTextArg text(method);
    return WithInvokes(self, text.c_str(), [queue](auto match) { return TimedQueue_AnyMatching(queue, match); });
}

namespace {

ScriptObject* TaskResult(ScriptTask* task) { return task != nullptr ? ScriptTask_MakeManaged(task) : nullptr; }

// The task when it is one of self's running tasks, else null.
ScriptTask* RunningTaskOf(EngineObject* self, ScriptTask* task) {
    // Only pointer values are compared, so a stale record from a script is rejected without being
    // read. A null task also comes back as null.
    const auto& running = ScriptTasks_Running(OwnerId(self));
    return std::find(running.begin(), running.end(), task) != running.end() ? task : nullptr;
}

bool HasActiveOwner(EngineObject* self) {
    // The class test has to pass before the cast below, since self may be any engine object and
    // only a Component has the owner field.
    if (self == nullptr || !ClassRecord_Contains(Component_Class(), Object_ClassIndex(self))) return false;
    GameEntity* owner = static_cast<Component*>(self)->owner;
    return owner != nullptr && GameEntity_IsActiveCached(owner);
}

// Removes the task's resume entries, then stops it.
void StopRunning(EngineObject* self, ScriptTask* task) {
    // Resume entries go first, so that none of them still refers to the task once it is stopped.
    ScriptTasks_RemoveEntries(OwnerId(self), [task](const ScriptTask* t) { return t == task; });
    ScriptTask_Stop(task);
}

}  // namespace

namespace script {
namespace {

ScriptObject* ScriptComponent_StartTaskByName(EngineObject* self, const ScriptStringView* method,
                                              ScriptObject* argument) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, argument);
    // A null method is passed on as a null name instead of being turned into an empty string.
    if (method == nullptr) return TaskResult(ScriptTask_StartByName(self, nullptr, held));
    ScriptTextArg text(method);
    return TaskResult(ScriptTask_StartByName(self, text.c_str(), held));
}

ScriptObject* ScriptComponent_StartTask(EngineObject* self, ScriptObject* enumerator) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, enumerator);
    // A null component, an object that is not a component, and a component without an active owner
    // are all refused here with one logged error and a null result.
    if (!HasActiveOwner(self)) {
        std::string message = "Cannot start a task on '";
        message += self != nullptr ? Object_GetName(self) : "";
        message += "': the component's entity is not active.";
        LogRecord record;
        // The record only points into message, so the string must stay alive and unchanged until
        // LogReport returns.
        record.message = message.c_str();
        record.file = __FILE__;
        // A fixed constant instead of the compiler's line number, so the logged line stays the
        // same when code above it moves.
        record.line = kStartTaskRefusedLine;
        record.kind = kLogKindError;
        record.instanceId = OwnerId(self);
        LogReport(record);
        return nullptr;
    }
    return TaskResult(ScriptTask_StartFromEnumerator(self, held));
}

void ScriptComponent_StopTask(EngineObject* self, ScriptTask* task) {
    // From here on the task is known to be running, so its fields can be used. Anything else, null
    // included, ends the call with nothing changed.
    task = task != nullptr ? RunningTaskOf(self, task) : nullptr;
    if (task == nullptr) return;
    // Also the resumes of tasks waiting on it (they have none while they wait).
    ScriptTasks_RemoveEntries(OwnerId(self), [task](const ScriptTask* t) {
        // The waiting flag is checked before awaited is compared. If task A waits on B, stopping B
        // matches the entries of both B and A, but only B itself is stopped below.
        return t == task || (t->waiting != 0 && t->awaited == task);
    });
    ScriptTask_Stop(task);
}

void ScriptComponent_StopTaskManaged(EngineObject* self, ScriptObject* managedTask) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, managedTask);
    if (ScriptTask* task = RunningTaskOf(self, ScriptTask_FromManaged(held))) StopRunning(self, task);
}

// Stops the first running task of that name, and only its resumes go.
void ScriptComponent_StopTaskByName(EngineObject* self, const ScriptStringView* method) {
    if (method == nullptr) return;
    ScriptTextArg text(method);
    const std::string name(text.c_str(), text.size());
    const std::vector<ScriptTask*> running = ScriptTasks_Running(OwnerId(self));
    // Tasks without a method name are passed over, so one started from an enumerator can be
    // stopped by name only if it carries one. With two running tasks of the same name, one call
    // stops the earlier in the list and leaves the other running.
    for (ScriptTask* task : running)
        if (task->methodName != 0 && ScriptTask_MethodName(task) == name) {
            StopRunning(self, task);
            return;
        }
}

void ScriptComponent_StopAllTasks(EngineObject* self) { ScriptTasks_StopAll(OwnerId(self)); }

}  // namespace
}  // namespace script

BindingTable TimedCallbackBindings() {
    // Static, so the entries outlive the call that returns them. The 1 on the two by-name invoke
    // entries is the position of method, counting self as 0; both functions handle null there.
    static const BindingEntry kTable[] = {
        ORRERY_SCRIPT_ENTRY(WaitRequest_ForNextFrame),
        ORRERY_SCRIPT_ENTRY(WaitRequest_ForSeconds),
        ORRERY_SCRIPT_ENTRY(WaitRequest_OnFirstClock),
        ORRERY_SCRIPT_ENTRY(WaitRequest_OnThirdClock),
        ORRERY_ENTRY_POINT(TimedCallbacks_RegisterFrameHooks),
        ORRERY_ENTRY_POINT_NULL_TARGET(ScriptComponent_InvokeDelayed),
        ORRERY_ENTRY_POINT_NULL_TARGET(ScriptComponent_CancelAllInvokes),
        ORRERY_ENTRY_POINT_NULL_TARGET(ScriptComponent_IsAnyInvokePending),
        ORRERY_ENTRY_POINT_NULL_TARGET_AND_ADDRESS(ScriptComponent_CancelInvoke, 1),
        ORRERY_ENTRY_POINT_NULL_TARGET_AND_ADDRESS(ScriptComponent_IsInvokePending, 1),
        ORRERY_SCRIPT_ENTRY(ScriptComponent_StartTaskByName),
        ORRERY_SCRIPT_ENTRY(ScriptComponent_StartTask),
        ORRERY_SCRIPT_ENTRY(ScriptComponent_StopTask),
        ORRERY_SCRIPT_ENTRY(ScriptComponent_StopTaskManaged),
        ORRERY_SCRIPT_ENTRY(ScriptComponent_StopTaskByName),
        ORRERY_SCRIPT_ENTRY(ScriptComponent_StopAllTasks),
    };
    return kTable;
}

}  // namespace orrery
