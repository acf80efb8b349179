// The managed methods the runtime hands the engine to call back at fixed
// moments, one holder per slot. The runtime fills the slots it uses when it
// attaches; an empty slot (null method) calls nothing.
#pragma once

#include "scripting/script_handler.h"

namespace orrery {

enum ScriptCallbackSlot : int32_t {
    kScriptCallbackContextActivated = 0,    // an interface context's active id became non-zero
    kScriptCallbackContextDeactivated = 1,  // ... or was cleared
    kScriptCallbackSlotCount
};

struct ScriptCallbacks {
    ScriptHandlerHolder slots[kScriptCallbackSlotCount];
};

ScriptCallbacks* ScriptCallbacks_Get();

}  // namespace orrery
