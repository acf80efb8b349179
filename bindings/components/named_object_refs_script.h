// A sprite's named object references handed to scripts as an array of
// {name, object} pairs. Main thread (the runtime's allocations).
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "scripting/script_runtime_api.h"
#include "serialize/transfer/transfer_array_helpers.h"

namespace orrery {

// One element of the managed pair array.
struct ScriptNamedObjectPair {
    ScriptObject* name;
    ScriptObject* object;
};
static_assert(sizeof(ScriptNamedObjectPair) == 16);

// Writes the references into the managed array while both have room: names
// as managed strings (empty for an empty name, "" when the text does not
// convert), objects as their wrappers (null for reference 0 or an object
// that no longer exists), every store through the write barrier. Returns the
// number of pairs written.
int32_t NamedObjectRefs_ToScript(const LabeledArray<NamedObjectRef>& refs, ScriptObject* pairs);

}  // namespace orrery
