// Marshalling self-test entry points for arrays: i32 spans checked through
// borrowed views, i32, byte and 16-bit arrays produced into the caller's
// array record, string arrays passed in, stored into an out slot or returned,
// and two module static arrays with null flags.
#pragma once

#include "core/strings/short_string.h"
#include "scripting/managed_arrays.h"

namespace orrery {

struct MarshalTestStaticIntArray {
    LabeledArray<int32_t> array;
    uint8_t isNull;
};
struct MarshalTestStaticTextArray {
    LabeledArray<ShortString> array;
    uint8_t isNull;
};
extern MarshalTestStaticIntArray marshalTestStaticIntArray;
extern MarshalTestStaticTextArray marshalTestStaticTextArray;

void MarshalTest_IntSpanOneTwoIn(const ScriptArraySpan* span);
void MarshalTest_IntSpanOneTwoInFixedName(const ScriptArraySpan* span);
void MarshalTest_IntSpanOneTwoInFixedNameViaPair(const ScriptArraySpan* span);
void MarshalTest_IntSpanEmptyIn(const ScriptArraySpan* span);
void MarshalTest_IntArrayOneTwoOut(ScriptArrayRecord* out);
void MarshalTest_ByteArrayZeroOneOut(ScriptArrayRecord* out);
void MarshalTest_ShortArrayZeroOneOut(ScriptArrayRecord* out);
void MarshalTest_StaticIntArrayOut(ScriptArrayRecord* out);
void MarshalTest_TextArrayIn(ScriptObject* array);
void MarshalTest_TextArrayIn2(ScriptObject* array);
ScriptObject* MarshalTest_TextArrayReturn();
void MarshalTest_TextArrayOut(ScriptObject** out);
ScriptObject* MarshalTest_StaticTextArrayReturn();

}  // namespace orrery
