// Marshalling self-test entry points that receive an array whose changes must
// reach the caller: blittable arrays passed as an array record (storage
// shared with the caller, a status written back) and arrays of references or
// text-bearing records, converted and written back element by element.
#pragma once

#include "scripting/managed_arrays.h"
#include "scripting/marshal_test/marshal_test_checks.h"

namespace orrery {

void MarshalTest_IntArraySetTwoZeroOne(ScriptArrayRecord* record);
void MarshalTest_IntArraySetFirstAndThird(ScriptArrayRecord* record, int32_t v);
void MarshalTest_IntArraySetSecondFromRef(ScriptArrayRecord* record, const int32_t* value);
void MarshalTest_IntArrayRef(ScriptArrayRecord* record);
void MarshalTest_ShortArrayRef(ScriptArrayRecord* record);
void MarshalTest_SmallStructArrayRef(ScriptArrayRecord* record);
void MarshalTest_TextArraySetSecond(ScriptObject* array, const Utf16TextSpan* text);
void MarshalTest_RecordArraySetSecond(ScriptObject* array, const MarshalTestManagedRecord* record);
void MarshalTest_NativePointerArrayFill(ScriptObject* array, void* pointer);

}  // namespace orrery
