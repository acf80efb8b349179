// Managed delegates called from engine callbacks. A delegate object keeps the
// handle word of its method in its first field; its target is the delegate
// itself. An exception the delegate raises is reported, never passed on.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

void ManagedDelegate_InvokeWithPointer(void* nativePointer, ScriptObject* delegate);

// Completion callback of script readback requests: the user word designates
// the delegate (a runtime handle when bit 0 is set, else a slot holding it);
// the delegate receives the pointer to the request's {node, version}.
void ReadbackRequest_InvokeManagedCallback(const void* handle, int64_t userWord);

}  // namespace orrery
