// Marshalling self-test entry points for the two fixture records that carry
// text: MarshalTestRecord (a value type {text, number, value}) and
// MarshalTestIdText (a reference type {number, text}), one at a time by
// value, reference and out, returned, and in whole arrays.
#pragma once

#include "scripting/marshal_test/marshal_test_checks.h"

namespace orrery {

// Managed form of a MarshalTestIdText: i32 at 16, string reference at 24.
inline constexpr size_t kMarshalTestIdTextNumberOffset = 16;
inline constexpr size_t kMarshalTestIdTextTextOffset = 24;
// The bytes of its fields, from the first on.
inline constexpr size_t kMarshalTestIdTextFieldBytes = kMarshalTestIdTextTextOffset + 8 - kMarshalTestIdTextNumberOffset;

void MarshalTest_RecordIn(MarshalTestManagedRecord* record);
void MarshalTest_RecordRef(MarshalTestManagedRecord* record);
void MarshalTest_RecordOut(MarshalTestManagedRecord* record);
void MarshalTest_RecordInUnchecked(MarshalTestManagedRecord* record);
void MarshalTest_RecordInSkipNumber(MarshalTestManagedRecord* record);
void MarshalTest_RecordArrayIn(ScriptObject* array);
void MarshalTest_RecordArrayCopyIn(ScriptObject** slot);
ScriptObject* MarshalTest_RecordArrayReturn();
void MarshalTest_RecordArrayOut(ScriptObject** out);
void MarshalTest_IdTextIn(ScriptObject* object);
void MarshalTest_IdTextUpdate(ScriptObject* object);
void MarshalTest_IdTextInRef(ScriptObject** slot);
void MarshalTest_IdTextArrayIn(ScriptObject* array);
ScriptObject* MarshalTest_IdTextReturn();
void MarshalTest_IdTextOut(ScriptObject** out);
ScriptObject* MarshalTest_IdTextArrayReturn();

// Conversions between the records and their managed forms.
void MarshalTestRecord_FromManaged(MarshalTestRecord* out, const MarshalTestManagedRecord* managed);
// Converts each element of a managed record array, each element checked first.
void MarshalTestRecordArray_FromManagedChecked(LabeledArray<MarshalTestRecord>* out, ScriptObject* array,
                                               ScriptErrorRecord* error);
void MarshalTestRecordArray_FromManaged(LabeledArray<MarshalTestRecord>* out, ScriptObject* const* slot);
ScriptObject** MarshalTestRecordArray_ToManaged(ScriptObject** slot,
                                                const LabeledArray<MarshalTestRecord>* records);
// The object is null-checked first (true with the error recorded, nothing read).
bool MarshalTestIdText_FromManaged(MarshalTestIdText* out, ScriptObject* const* slot,
                                   ScriptErrorRecord* error);
ScriptObject** MarshalTestIdText_ToManaged(ScriptObject** slot, const MarshalTestIdText* value);
ScriptObject** MarshalTestIdTextArray_ToManaged(ScriptObject** slot,
                                                const LabeledArray<MarshalTestIdText>* values);
void MarshalTestIdText_CopyConstruct(MarshalTestIdText* out, const MarshalTestIdText* source);
void MarshalTestRecordArrayArg_Destroy(LabeledArray<MarshalTestRecord>* array);
void MarshalTestIdTextArrayArg_Destroy(LabeledArray<MarshalTestIdText>* array);

}  // namespace orrery
