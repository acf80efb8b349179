// The script error an asynchronous operation has pending, for the bindings
// of every folder that hand operations to scripts.
#pragma once

#include "objects/async/async_operation.h"
#include "scripting/script_errors.h"

namespace orrery {

// The operation's pending error: a cancelled operation that expects a
// completion result reports that it was cancelled.
ScriptError* AsyncOperation_GetError(const AsyncOperation* operation, ScriptError* out);

}  // namespace orrery
