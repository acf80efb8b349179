// The script side of settings-profile override objects: the matching objects
// as a managed array of wrappers, and one managed call on the effective
// object. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Wrappers of the objects with these ids, null where an id does not
// resolve, in a new managed array of the same length stored into *outSlot.
ScriptObject** ProfileObjects_ToScriptArray(ScriptObject** outSlot, const LabeledArray<int32_t>* ids);

// The static managed method called as (object wrapper, int argument); the
// native object of its result is the answer. Null: no call, no object.
ScriptMethod* ProfileOverrideScript_SetMethod(ScriptMethod* method);
// Runs the method on the effective object of the current graphics settings;
// null when that object does not resolve, the call raises (reported) or the
// result is not a wrapper of an engine object.
EngineObject* ScriptCall_WithProfileOverrideObject(int32_t argument);

}  // namespace orrery
