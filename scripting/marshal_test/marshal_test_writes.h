// Marshalling self-test entry points that write into managed objects they
// receive (alone, by reference or inside arrays of object references) through
// the runtime's reflection, and that hand arrays of 8-byte values back as new
// managed arrays.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

struct MarshalTestStatic8Array {
    LabeledArray<uint64_t> array;
    uint8_t isNull;
};
extern MarshalTestStatic8Array g_marshalTestStatic8Array;

ScriptObject* MarshalTest_SetMarkerField(ScriptObject* object);
void MarshalTest_SetMarkerFieldByRef(ScriptObject** slot, ScriptObject** out);
ScriptObject* MarshalTest_MarkObjectArray(ScriptObject* array);
void MarshalTest_MarkObjectArrayOut(ScriptObject* array, ScriptObject** out);
ScriptObject* MarshalTest_GetStaticArray();

// A new managed array (element class from the module's record) holding the words as they are.
ScriptObject** NativeArray8_ToManaged(ScriptObject** slot, const LabeledArray<uint64_t>* words);

}  // namespace orrery
