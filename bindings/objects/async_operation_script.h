// The managed owner of asynchronous operations: its class answers the cancel
// query and receives the produced objects' wrappers. The methods are filled
// when the managed classes are known; a missing one is skipped.
#pragma once

#include "objects/async/async_operation.h"
#include "scripting/async_operation_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

struct AsyncOperationManagedMethods {
    ScriptMethod* isCancelled;  // () -> boxed bool
    ScriptMethod* complete;     // (result array)
    ScriptClass* resultClass;   // element class of the result array
};
extern AsyncOperationManagedMethods g_asyncOperationManaged;

// Asks the managed owner whether it was cancelled.
bool ManagedOwner_IsCancelled(ManagedHandle owner);

// Sets (and clears) the operation's owner hooks.
void AsyncOperationScript_Install();
void AsyncOperationScript_Uninstall();

}  // namespace orrery
