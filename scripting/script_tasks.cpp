/*
 * Runs script coroutines as native task records. A start makes the record, registers it and takes
 * the first step at once; each step advances the managed enumerator and, from the object it
 * yields, picks what resumes the task: the end of another task, a finished wait request, or the
 * next frame. Resumes travel through the global timed queue as raw task pointers, so the callback
 * looks the pointer up in the shared table before using it. Ending, stopping and shutdown all go
 * through one routine that unregisters the record, wakes its waiters and deletes it.
 */
#include "scripting/script_tasks.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/strings/short_string.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/script_methods.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

constexpr char kTaskImage[] = "Orrery";
constexpr char kTaskNamespace[] = "Orrery";

// What a record is doing beyond the fields scripts see.
struct TaskState {
    bool stepping = false;
    bool stopRequested = false;
};

// A task is in both maps from its start until it is freed: running lists it under its owner in
// start order, and states doubles as the test for whether a pointer still names a task.
struct TaskTable {
    std::unordered_map<int32_t, std::vector<ScriptTask*>> running;
    std::unordered_map<const ScriptTask*, TaskState> states;
};
TaskTable* g_tasks = nullptr;

TaskTable& Tasks() {
    if (g_tasks == nullptr) g_tasks = new TaskTable();
    return *g_tasks;
}

// Looks the address up without reading through it, so the pointer need not name a task any more.
bool IsRunning(const ScriptTask* task) { return g_tasks != nullptr && g_tasks->states.count(task) != 0; }

ScriptObject* Target(ManagedHandle handle) {
    return handle != 0 && g_scriptRuntime.ScriptRuntime_HandleTarget != nullptr ? ScriptRuntimeApi_HandleTarget(handle)
                                                                                : nullptr;
}

void FreeHandle(ManagedHandle& handle) {
    if (handle != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr) ScriptRuntimeApi_FreeHandle(handle);
    handle = 0;
}

ScriptClass* ClassNamed(const char* name) {
    if (g_scriptRuntime.ScriptRuntime_ClassFromName == nullptr) return nullptr;
    return g_scriptRuntime.ScriptRuntime_ClassFromName(kTaskImage, kTaskNamespace, name);
}

bool IsOfClass(ScriptObject* object, const char* className) {
    ScriptClass* klass = ClassNamed(className);
    return object != nullptr && klass != nullptr &&
           g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(ScriptRuntimeApi_ObjectClass(object), klass);
}

// Whether the object's first field holds `bytes` bytes (a class declared
// without the field is not read or written through it).
bool HasFirstField(ScriptObject* object, uint32_t bytes) {
    // An 8-byte pointer field needs an instance of at least 16 + 8 = 24 bytes; a bool needs 17.
    return object != nullptr && g_scriptRuntime.ScriptRuntime_ClassInstanceSize != nullptr &&
           g_scriptRuntime.ScriptRuntime_ClassInstanceSize(ScriptRuntimeApi_ObjectClass(object)) >=
               kScriptFirstFieldOffset + bytes;
}

// The managed method's result: its boxed first byte for a bool.
ScriptObject* Invoke(ScriptObject* target, const char* method, ScriptObject** exception) {
    ScriptMethod* m = ScriptRuntimeApi_ClassFindMethod(ScriptRuntimeApi_ObjectClass(target), method);
    if (m == nullptr) return nullptr;
    ScriptArguments frame;
    ScriptArguments_Begin(&frame, m);
    frame.reportException = 1;
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, ScriptMethod_Invoke(m, target, &frame, exception));
    return result;
}

void QueueResume(ScriptTask* task) {
    TimedCallbackQueue* queue = TimedQueue_Global();
    if (queue == nullptr) return;
    const TimeService* time = TimeService_Get();
    TimedCallbackEntry entry{};
    entry.dueTime = std::min(RationalTime_Seconds(time->clock2), kWaitTimeLimit);
    // The due time is the present clock, capped, so it is the frame that holds the resume back: at
    // frame 100 it is due at 101.
    entry.dueFrame = static_cast<int64_t>(time->frameCounter) + 1;
    entry.data = task;
    entry.callback = &ScriptTask_ResumeCallback;
    entry.targetId = task->ownerId;
    entry.flags = kTimedKindTaskResume;
    entry.sequence = queue->runCounter;
    OrderedTreeLinks* position;
    TimedQueue_Insert(queue, &position, entry);
}

void Free(ScriptTask* task) {
    auto& list = Tasks().running[task->ownerId];
    list.erase(std::remove(list.begin(), list.end(), task), list.end());
    // The owner's emptied list is dropped, which invalidates the reference above; shutdown relies
    // on this to reach an empty map.
    if (list.empty()) Tasks().running.erase(task->ownerId);
    Tasks().states.erase(task);
    // Whoever waited on it goes on.
    for (auto& [owner, tasks] : Tasks().running)
        for (ScriptTask* other : tasks)
            if (other->awaited == task) {
                // The waiter has no queue entry, since its step returned without making one;
                // unless it is queued here it would not go on.
                other->awaited = nullptr;
                other->waiting = 0;
                QueueResume(other);
            }
    // The managed wrapper can outlive the record, so its pointer is cleared while the handle still
    // finds it.
    if (ScriptObject* managed = Target(task->managedTask))
        *static_cast<ScriptTask**>(ScriptObject_FirstField(managed)) = nullptr;
    WaitRequest_Release(task->wait);
    FreeHandle(task->enumerator);
    FreeHandle(task->methodName);
    FreeHandle(task->managedTask);
    delete task;
}

// One step; false when the task is gone afterwards.
bool Step(ScriptTask* task) {
    TaskState& state = Tasks().states[task];
    // Script code runs below and may stop this very task; the flag makes that stop wait, as the
    // record is still in use here.
    state.stepping = true;
    ScriptObject* enumerator = nullptr;
    ScriptSlot_Store(&enumerator, Target(task->enumerator));
    ScriptObject* exception = nullptr;
    ScriptObject* more = enumerator != nullptr ? Invoke(enumerator, "MoveNext", &exception) : nullptr;
    // MoveNext returns a boxed bool. A collected enumerator, an exception, a missing result and
    // false all end the task.
    bool goesOn = exception == nullptr && HasFirstField(more, 1) &&
                  *static_cast<const uint8_t*>(ScriptObject_FirstField(more)) != 0;
    ScriptObject* current = nullptr;
    if (goesOn) ScriptSlot_Store(&current, Invoke(enumerator, "get_Current", &exception));
    Tasks().states[task].stepping = false;
    if (!goesOn || Tasks().states[task].stopRequested) {
        Free(task);
        return false;
    }
    if (IsOfClass(current, kScriptTaskClassName)) {
        ScriptTask* other = ScriptTask_FromManaged(current);
        // Waiting on itself or on a finished task would never end, so those fall through to a
        // next-frame resume.
        if (other != nullptr && other != task && IsRunning(other)) {
            task->awaited = other;
            task->waiting = 1;
            return true;
        }
    } else if (IsOfClass(current, kScriptWaitClassName) && HasFirstField(current, sizeof(WaitRequest*))) {
        auto* wait = *static_cast<WaitRequest**>(ScriptObject_FirstField(current));
        if (wait != nullptr) {
            // The task takes its own reference, given back when the wait is done or the task is
            // freed.
            wait->refCount.fetch_add(1, std::memory_order_relaxed);
            task->wait = wait;
        }
    }
    QueueResume(task);
    return true;
}

// The first step runs before this returns, so null can also mean the coroutine ran to its end or
// was stopped at once.
ScriptTask* Start(EngineObject* self, ScriptObject* enumerator, ScriptObject* name) {
    auto* task = new ScriptTask{self != nullptr ? self->instanceId : 0, 0, 0, 0, nullptr, 0, nullptr};
    task->enumerator = ScriptRuntimeApi_NewUnpinnedHandle(enumerator);
    if (name != nullptr) task->methodName = ScriptRuntimeApi_NewUnpinnedHandle(name);
    // Registered before the step, because the script code it runs may stop the owner's tasks, this
    // one among them.
    Tasks().running[task->ownerId].push_back(task);
    Tasks().states[task] = TaskState{};
    return Step(task) ? task : nullptr;
}

}  // namespace

ScriptTask* ScriptTask_StartByName(EngineObject* self, const char* name, ScriptObject* argument) {
    if (self == nullptr || name == nullptr || g_scriptRuntime.ScriptRuntime_NewHandle == nullptr) return nullptr;
    ScriptObject* held = nullptr;
    // Kept in a local for the whole call: the frame is given the address of this variable, not the
    // object.
    ScriptSlot_Store(&held, argument);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, self);
    if (wrapper == nullptr) return nullptr;
    ScriptMethod* method = ScriptRuntimeApi_ClassFindMethod(ScriptRuntimeApi_ObjectClass(wrapper), name);
    if (method == nullptr) return nullptr;
    ScriptArguments frame;
    ScriptArguments_Begin(&frame, method);
    frame.reportException = 1;
    // A null argument is left out, so the method is then called with none.
    if (held != nullptr) ScriptArguments_Add(&frame, &held, kScriptArgumentObject);
    ScriptObject* exception = nullptr;
    ScriptObject* enumerator = nullptr;
    ScriptSlot_Store(&enumerator, ScriptMethod_Invoke(method, wrapper, &frame, &exception));
    if (enumerator == nullptr) return nullptr;
    ScriptObject* text = nullptr;
    ScriptSlot_Store(&text, ScriptRuntimeApi_NewStringCStr(name));
    return Start(self, enumerator, text);
}

ScriptTask* ScriptTask_StartFromEnumerator(EngineObject* self, ScriptObject* enumerator) {
    if (enumerator == nullptr || g_scriptRuntime.ScriptRuntime_NewHandle == nullptr) return nullptr;
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, enumerator);
    return Start(self, held, nullptr);
}

int ScriptTask_ResumeCallback(EngineObject*, void* data) {
    auto* task = static_cast<ScriptTask*>(data);
    // Stopping a task does not remove its queue entry, so the entry may come due after the record
    // is deleted.
    if (!IsRunning(task)) return 0;
    if (task->wait != nullptr) {
        if (task->wait->done == 0) {
            QueueResume(task);
            return 0;
        }
        WaitRequest_Release(task->wait);
        // Cleared before the step, which may store a new wait here.
        task->wait = nullptr;
    }
    Step(task);
    return 0;
}

void ScriptTask_Stop(ScriptTask* task) {
    if (!IsRunning(task)) return;
    TaskState& state = Tasks().states[task];
    if (state.stepping) {
        state.stopRequested = true;  // freed once its step returns
        return;
    }
    Free(task);
}

ScriptTask* ScriptTask_FromManaged(ScriptObject* managedTask) {
    if (!IsOfClass(managedTask, kScriptTaskClassName) || !HasFirstField(managedTask, sizeof(ScriptTask*))) return nullptr;
    ScriptTask* task = *static_cast<ScriptTask**>(ScriptObject_FirstField(managedTask));
    // The field is only a word until the table confirms it; a cleared one is refused the same way.
    return IsRunning(task) ? task : nullptr;
}

ScriptObject* ScriptTask_MakeManaged(ScriptTask* task) {
    // One wrapper serves the task while its handle still finds it, so scripts comparing task
    // objects see the same one.
    if (ScriptObject* made = Target(task->managedTask)) return made;
    ScriptClass* klass = ManagedClass_Require(kTaskImage, kTaskNamespace, kScriptTaskClassName);
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), klass));
    if (!HasFirstField(managed, sizeof(ScriptTask*))) return nullptr;
    task->managedTask = ScriptRuntimeApi_NewUnpinnedHandle(managed);
    *static_cast<ScriptTask**>(ScriptObject_FirstField(managed)) = task;
    return managed;
}

const std::vector<ScriptTask*>& ScriptTasks_Running(int32_t ownerId) {
    static const std::vector<ScriptTask*> kNone;
    if (g_tasks == nullptr) return kNone;
    const auto found = g_tasks->running.find(ownerId);
    return found != g_tasks->running.end() ? found->second : kNone;
}

std::string ScriptTask_MethodName(const ScriptTask* task) {
    ScriptObject* name = nullptr;
    ScriptSlot_Store(&name, Target(task->methodName));
    if (name == nullptr) return {};
    ShortString text;
    ShortString_AssignFromScriptString(&text, &name);
    std::string result(ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
    return result;
}

void ScriptTasks_StopAll(int32_t ownerId) {
    ScriptTasks_RemoveEntries(ownerId, [](const ScriptTask*) { return true; });
    // A copy, since a stop can erase from the live list. With B awaiting A, stopping A also queues
    // B's resume, then B is stopped; the removal below takes that entry away.
    const std::vector<ScriptTask*> tasks = ScriptTasks_Running(ownerId);
    for (ScriptTask* task : tasks) ScriptTask_Stop(task);
    // Waiters of another owner resumed by these stops keep their entries;
    // waiters of this owner were among the tasks stopped.
    ScriptTasks_RemoveEntries(ownerId, [](const ScriptTask*) { return true; });
}

void ScriptTasks_Shutdown() {
    if (g_tasks == nullptr) return;
    // Each free removes one task and drops an emptied owner, which ends the loop; the list is
    // fetched anew each round because the free may destroy it.
    while (!g_tasks->running.empty()) {
        std::vector<ScriptTask*>& tasks = g_tasks->running.begin()->second;
        ScriptTask* task = tasks.back();
        if (TimedCallbackQueue* queue = TimedQueue_Global())
            TimedQueue_RemoveMatching(queue, [task](const TimedCallbackEntry& entry) {
                return entry.callback == &ScriptTask_ResumeCallback && entry.data == task;
            });
        Free(task);
    }
    // Frees queued resumes of tasks resumed by the frees above.
    if (TimedCallbackQueue* queue = TimedQueue_Global())
        TimedQueue_RemoveMatching(queue, [](const TimedCallbackEntry& e) { return e.callback == &ScriptTask_ResumeCallback; });
    delete g_tasks;
    // A later start then builds a fresh table, and until then lookups find nothing.
    g_tasks = nullptr;
}

}  // namespace orrery
