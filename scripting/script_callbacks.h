// The managed methods the script side hands the engine to call back at
// fixed moments, one holder per slot: a host's, as the methods are its
// scripts'. An empty slot (null method) calls nothing.
#pragma once

#include "scripting/script_handler.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

enum ScriptCallbackSlot : int32_t {
    kScriptCallbackContextActivated = 0,    // an interface context's active id became non-zero
    kScriptCallbackContextDeactivated = 1,  // ... or was cleared
    kScriptCallbackSlotCount
};

struct ScriptCallbacks {
    ScriptHandlerHolder slots[kScriptCallbackSlotCount];
};

extern HookSlot<ScriptCallbacks> g_scriptCallbacks;
void ScriptCallbacks_InstallHooks(const ScriptCallbacks& hooks);
void ScriptCallbacks_UninstallHooks();

}  // namespace orrery
