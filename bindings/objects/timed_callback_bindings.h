// Script entry points on the timed-callback queue: wait requests a script
// resumes on, the frame hooks, a component's delayed invokes by method
// name (scheduled, asked after and cancelled by the component's instance
// id; a null component is owner 0), and its script tasks
// (scripting/script_tasks.h): started by method name or from an
// enumerator, answered as managed task objects, stopped by record, managed
// task, name or all at once. A task record a script passes is used only
// while it is one of the component's running tasks. Main thread.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

namespace script {
WaitRequest* WaitRequest_ForNextFrame();
WaitRequest* WaitRequest_ForSeconds(float seconds);
WaitRequest* WaitRequest_OnFirstClock();
WaitRequest* WaitRequest_OnThirdClock();
}  // namespace script

// Invoked after delay seconds on the earlier of clocks 1 and 2, then every
// repeatRate seconds unless it is 0.
void ScriptComponent_InvokeDelayed(EngineObject* self, const ScriptStringView* method, float delay,
                                   float repeatRate);
void ScriptComponent_CancelAllInvokes(EngineObject* self);
bool ScriptComponent_IsAnyInvokePending(EngineObject* self);
// A null method matches nothing.
void ScriptComponent_CancelInvoke(EngineObject* self, const ScriptStringView* method);
bool ScriptComponent_IsInvokePending(EngineObject* self, const ScriptStringView* method);

// The log line of a task refused for a component without an active owner.
inline constexpr int32_t kStartTaskRefusedLine = 800;

BindingTable TimedCallbackBindings();

}  // namespace orrery
