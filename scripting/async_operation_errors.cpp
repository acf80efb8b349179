/*
 * Resets the caller's error first, then fills it only for a cancelled operation with a completion
 * hook, so out needs no preparation.
 */
#include "scripting/async_operation_errors.h"

namespace orrery {

ScriptError* AsyncOperation_GetError(const AsyncOperation* operation, ScriptError* out) {
    *out = ScriptError{nullptr, 0};
    if (operation->completionHook != nullptr && AsyncOperation_IsCancelled(operation))
        Script_MakeExceptionFromMessage(out, "The operation was cancelled.");
    return out;
}

}  // namespace orrery
