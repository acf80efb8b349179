// Script tasks: resumable methods of a script component, run as managed
// enumerators on the timed-callback queue. Starting a task runs its first
// step at once; a step calls the enumerator's MoveNext and reads Current:
//   - MoveNext answers false (or throws, which is reported): the task is
//     finished, and the tasks waiting on it resume at the next frame;
//   - Current is a managed task (a managed object of the task class): the
//     task waits until that task finishes or is stopped;
//   - Current is a wait (a managed object of the wait class whose first
//     field holds a WaitRequest): the task resumes at the first frame that
//     sees the wait done;
//   - anything else, null included: the task resumes at the next frame.
// A resume is one queue entry {owner's id, the resume callback, the task},
// due at the second clock on the next frame; an entry of a destroyed owner
// is dropped by the queue and its task stays in the owner's list until the
// owner's tasks are stopped or the module shuts down.
//
// A component's running tasks are kept by its instance id, in start order.
// The managed task object holds its task record in its native-pointer field
// while the record lives (cleared when it goes); the record holds runtime
// handles to the enumerator, the method name and the managed task.
// Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/identity/engine_object.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr char kScriptTaskClassName[] = "ScriptTask";
inline constexpr char kScriptWaitClassName[] = "WaitRequest";
inline constexpr int32_t kTimedKindTaskResume = kTimedNextFrame | kTimedClock2;

struct ScriptTask {
    int32_t ownerId;
    ManagedHandle enumerator;
    ManagedHandle methodName;   // the managed string, 0 for a task started from an enumerator
    ManagedHandle managedTask;  // 0 until the managed task is made
    ScriptTask* awaited;        // the task this one waits on, while waiting
    uint8_t waiting;
    WaitRequest* wait;  // the wait this one waits on (one reference), or null
};

// Starts the named method of self's managed object with the argument (none
// for null); the method must answer an enumerator. Null when there is no
// such method, it answers none, or the task finished in its first step.
ScriptTask* ScriptTask_StartByName(EngineObject* self, const char* name, ScriptObject* argument);
// Starts a task over the enumerator; null as above.
ScriptTask* ScriptTask_StartFromEnumerator(EngineObject* self, ScriptObject* enumerator);
// The resume entries' callback: the task's next step.
int ScriptTask_ResumeCallback(EngineObject* target, void* task);
// Takes the task out of its owner's list and frees it; the tasks waiting on
// it resume at the next frame. Its queue entries are the caller's.
void ScriptTask_Stop(ScriptTask* task);
// The task a managed task object holds, or null.
ScriptTask* ScriptTask_FromManaged(ScriptObject* managedTask);
// Makes the managed task object of the record (once); null when the task
// class has no native-pointer field (the class missing raises).
ScriptObject* ScriptTask_MakeManaged(ScriptTask* task);
// The running tasks of the owner, in start order (empty for none).
const std::vector<ScriptTask*>& ScriptTasks_Running(int32_t ownerId);
// The method name of the task as UTF-8, empty for none.
std::string ScriptTask_MethodName(const ScriptTask* task);
// Removes every resume entry of the owner for which match(task) holds.
template <class Match>
uint32_t ScriptTasks_RemoveEntries(int32_t ownerId, Match&& match);
// Stops every task of the owner, with its entries.
void ScriptTasks_StopAll(int32_t ownerId);
// Frees every task (the scripting module's shutdown).
void ScriptTasks_Shutdown();

template <class Match>
uint32_t ScriptTasks_RemoveEntries(int32_t ownerId, Match&& match) {
    TimedCallbackQueue* queue = TimedQueue_Global();
    if (queue == nullptr) return 0;
    return TimedQueue_RemoveMatching(queue, [&](const TimedCallbackEntry& entry) {
        return entry.targetId == ownerId && entry.callback == &ScriptTask_ResumeCallback &&
               match(static_cast<const ScriptTask*>(entry.data));
    });
}

}  // namespace orrery
