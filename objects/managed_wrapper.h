// The managed wrapper of an engine object: a managed object whose first field
// (offset 16) is the native pointer, created on first request and kept in the
// object's managed handle.
#pragma once

#include "scripting/script_runtime_api.h"

namespace orrery {

class EngineObject;

// Stores the object's wrapper into *slot through the write barrier (null for
// a null object) and returns slot.
ScriptObject** NativeToManagedObject(ScriptObject** slot, EngineObject* object);

// The object a managed handle word designates: null, a runtime handle (bit
// 0 set) or the address of a slot holding the object.
ScriptObject* ManagedHandle_Target(ManagedHandle handle);

}  // namespace orrery
