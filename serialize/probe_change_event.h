// The probe-change event: one list of the global callback block, raised when
// probe data was loaded or changed, followed by the managed handler.
//
//   CallbackList_Add(ProbeChangeEvent_List(), OnProbesChanged, nullptr, nullptr);
//   GlobalEvent_RaiseWithScriptCallback();
//
// Main thread.
#pragma once

#include <cstddef>

#include "core/callback_list.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr size_t kProbeChangeListIndex = 41;

CallbackList* ProbeChangeEvent_List();
// The managed static method called after the native listeners (null: none).
void ProbeChangeEvent_SetManagedHandler(ScriptMethod* handler);
// Raises the list, then calls the managed handler; an exception it raises is
// reported, never propagated.
void GlobalEvent_RaiseWithScriptCallback();

}  // namespace orrery
