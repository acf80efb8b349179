// The probe-change event: one list of the global callback block, raised when
// probe data was loaded or changed, followed by the script handler when the
// scripting bridge has set one (scripting/probe_change_script.h).
//
//   CallbackList_Add(ProbeChangeEvent_List(), OnProbesChanged, nullptr, nullptr);
//   GlobalEvent_RaiseWithScriptCallback();
//
// Main thread.
#pragma once

#include <cstddef>

#include "core/containers/callback_list.h"

namespace orrery {

inline constexpr size_t kProbeChangeListIndex = 41;

CallbackList* ProbeChangeEvent_List();
// Called after the native listeners (null: none); it reports what the
// script side raises, never propagates it.
using ProbeChangeScriptCallback = void (*)();
void ProbeChangeEvent_SetScriptCallback(ProbeChangeScriptCallback callback);
// Raises the list, then calls the script callback.
void GlobalEvent_RaiseWithScriptCallback();

}  // namespace orrery
