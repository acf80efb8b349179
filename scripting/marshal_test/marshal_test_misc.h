// Marshalling self-test entry points for integers by value, reference and
// out, texts by value, reference, out and result, a jagged array check, the
// switch that turns every check off, and the finish routines the record and
// pointer array fixtures run before raising.
#pragma once

#include <cstdint>

#include "scripting/managed_arrays.h"
#include "scripting/marshal_test/marshal_test_checks.h"

namespace orrery {

void MarshalTest_CheckIntEquals(int32_t actual, int32_t expected);
void MarshalTest_IntByRefResetToMinusOne(int32_t* value, int32_t expected);
void MarshalTest_IntOutDouble(int32_t* value, int32_t v);
void MarshalTest_IntRefDouble(int32_t* value, int32_t v);
int32_t MarshalTest_ReturnInt(int32_t value);
void MarshalTest_CheckTextEquals(Utf16TextSpan* actual, Utf16TextSpan* expected);
void MarshalTest_TextByValue(Utf16TextSpan* actual, Utf16TextSpan* expected);
void MarshalTest_OutTextArgument(Utf16TextSpan* target, Utf16TextSpan* input);
void MarshalTest_RefTextArgument(Utf16TextSpan* target, Utf16TextSpan* input);
void MarshalTest_ReturnTextSpan(Utf16TextSpan* input, Utf16TextSpan* result);
void MarshalTest_IntArrayOneTwoIn(ScriptObject** slot);
// jagged: {data, count} of inner {data, count} i32 arrays.
void MarshalTest_CheckJaggedIntArray(const ScriptArraySpan* jagged, int32_t n, const ScriptArraySpan* a,
                                     const ScriptArraySpan* b);
void MarshalTest_CopyTextArgument(ScriptObject** slot);
void MarshalTest_DisableChecks();

// Finish guards of the record and pointer array fixtures.
struct MarshalTestRecordArrayGuard {
    LabeledArray<MarshalTestRecord> working;
    ScriptObject* managed;  // array of 16-byte managed records
    LabeledArray<MarshalTestRecord> temporary;
};
struct NativePointerArrayGuard {
    LabeledArray<void*> working;
    ScriptObject* managed;  // array of wrapper references
    LabeledArray<void*> temporary;
};
struct MarshalTestIdTextOutGuard {
    ScriptObject* const* slot;
    MarshalTestIdText value;
};
struct MarshalTestRecordOutGuard {
    MarshalTestManagedRecord* destination;
    MarshalTestRecord record;
    bool engaged;
};
void MarshalTestRecordArray_WriteBackToManaged(MarshalTestRecordArrayGuard* guard);
void NativePointerArray_WriteBackToManaged(NativePointerArrayGuard* guard);
void MarshalTestIdTextOut_WriteBack(MarshalTestIdTextOutGuard* guard);
void MarshalTestRecordOut_Finish(MarshalTestRecordOutGuard* guard);

}  // namespace orrery
