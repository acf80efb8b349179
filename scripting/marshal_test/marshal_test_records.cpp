/*
 * Converts the two text-carrying fixture records between native and managed form and checks or
 * produces known values on the way. The input routines convert into a native temporary, check it
 * (or a copy or a moved array made from it), destroy the temporaries and raise the pending error
 * last. The output routines build the expected native value, convert it and then destroy the
 * native side. Errors travel in a ScriptErrorRecord instead of being raised at once, because the
 * native texts have to be released by hand first. The flag marshalTestChecksDisabled turns off the
 * comparisons made here, but not the conversions.
 */
#include "scripting/marshal_test/marshal_test_records.h"

#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/marshal_test/marshal_test_misc.h"
#include "scripting/marshal_test/marshal_test_support.h"

namespace orrery {
namespace {

// Describes the argument in the null checks, both for a single object and for the elements of an
// array.
const ScriptArgDescriptor kIdTextObject = {"idText", nullptr, nullptr, nullptr};

// The records lie by value in the array's data, so plain pointer arithmetic on the result reaches
// element i. Arrays of MarshalTestIdText hold references instead and go through
// ScriptArray_ReferenceSlot.
MarshalTestManagedRecord* ManagedRecords(ScriptObject* array) {
    return reinterpret_cast<MarshalTestManagedRecord*>(ScriptArray_Data(array));
}

// Checks text, number (unless skipped) and the value truncated toward zero.
void CheckRecord(const char* name, const MarshalTestRecord& record, const char* text, int32_t number,
                 int32_t value, bool checkNumber, ScriptErrorRecord* error) {
    // The checks run in the order text, number, value, and the first failure ends them, so the
    // error record keeps that first failure.
    if (marshalTestChecksDisabled) return;
    MarshalTest_CheckText(name, text, ShortString_CStr(record.text), error);
    if (ScriptError_IsPending(*error)) return;
    if (checkNumber) MarshalTest_CheckInt(name, number, record.number, error);
    if (ScriptError_IsPending(*error)) return;
    // The cast drops the fraction, so a stored 2.9 still passes for an expected 2.
    MarshalTest_CheckInt(name, value, static_cast<int32_t>(record.value), error);
}

void CheckIdText(const char* name, const MarshalTestIdText& value, ScriptErrorRecord* error) {
    if (marshalTestChecksDisabled) return;
    // The expected pair is 42 and kMarshalTestTextC, the same pair MarshalTest_IdTextReturn
    // produces.
    MarshalTest_CheckInt(name, 42, value.id, error);
    if (!ScriptError_IsPending(*error))
        MarshalTest_CheckText(name, kMarshalTestTextC, ShortString_CStr(value.text), error);
}

// Assigns over the existing text, so record.text must already be initialized; the callers ensure
// this by converting the managed record first.
void SetRecord(MarshalTestRecord& record, const char* text, int32_t number, float value) {
    ShortString_Assign(record.text, text, std::strlen(text));
    record.number = number;
    record.value = value;
}

// Puts a raw value into a state that can be assigned to and destroyed. It has to run before
// MarshalTestIdText_FromManaged, which may fail without touching its output.
void EmptyIdText(MarshalTestIdText& value) {
    value.id = 0;
    ShortString_InitWithLabel(value.text, kMarshalTestTextLabel);
}

ScriptObject* Return(ScriptObject* value) {
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, value);
    return result;
}

// Checks a single managed record under the entry point's name.
void RecordInWith(MarshalTestManagedRecord* managed, const char* name, bool checkNumber) {
    ScriptErrorRecord error{};
    MarshalTestRecord record;
    MarshalTestRecord_FromManaged(&record, managed);
    CheckRecord(name, record, kMarshalTestTextA, 1, 2, checkNumber, &error);
    // The text is released before the raise, because nothing after a raise would run to release
    // it.
    ShortString_Destroy(record.text);
    MarshalTest_RaiseIfPending(error);
}

}  // namespace

void MarshalTestRecord_FromManaged(MarshalTestRecord* out, const MarshalTestManagedRecord* managed) {
    // Treats the output as raw memory and initializes its text, so a record that already owns a
    // text must not be passed in: that text would be lost.
    ShortString_InitWithLabel(out->text, kMarshalTestTextLabel);
    ShortString_AssignFromScriptString(&out->text, &managed->text);
    out->number = managed->number;
    out->value = managed->value;
}

void MarshalTestRecordArray_FromManagedChecked(LabeledArray<MarshalTestRecord>* out, ScriptObject* array,
                                               ScriptErrorRecord*) {
    // Initializes the output itself and never writes to the error parameter, so a caller's error
    // record comes back as it was.
    LabeledArray_Init(*out, kMemoryLabelTemp);
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, array);
    // The element size passed is that of the whole managed record, because the elements are stored
    // inline and not as references.
    const uint32_t length = ManagedArray_CheckedLength(local, sizeof(MarshalTestManagedRecord));
    // Reserving the full length first lets the loop append without growing the array again and
    // again.
    LabeledArray_Reserve(*out, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        MarshalTestManagedRecord* element = ManagedRecords(local) + i;
        // A struct element holds no object to refuse: a null text reference is
        // an empty text, which the checks then see.
        MarshalTestRecord* record = LabeledArray_EmplaceBack(*out);
        // The new element is still raw at this point; this call initializes its text before
        // assigning it.
        MarshalTestRecord_FromManaged(record, element);
    }
}

void MarshalTestRecordArray_FromManaged(LabeledArray<MarshalTestRecord>* out, ScriptObject* const* slot) {
    ScriptErrorRecord ignored{};
    ScriptObject* array = nullptr;
    // Takes the array out of the caller's slot first, since the conversion works on the array
    // reference itself.
    ManagedRecordField_Load(&array, slot);
    MarshalTestRecordArray_FromManagedChecked(out, array, &ignored);
}

ScriptObject** MarshalTestRecordArray_ToManaged(ScriptObject** slot,
                                                const LabeledArray<MarshalTestRecord>* records) {
    // The array is filled through a local slot and stored into the caller's slot only at the end,
    // so the caller's slot never receives a half-filled array.
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       MarshalTest_RequireClass(kMarshalTestRecordClass),
                                                       static_cast<uint32_t>(records->count)));
    for (uint64_t i = 0; i < records->count; ++i)
        MarshalTestRecord_ToManaged(ManagedRecords(array) + i, &records->data[i]);
    ScriptSlot_Store(slot, array);
    return slot;
}

bool MarshalTestIdText_FromManaged(MarshalTestIdText* out, ScriptObject* const* slot,
                                   ScriptErrorRecord* error) {
    // True means failure throughout this function. Both refusals leave the output untouched, so it
    // must be initialized beforehand and can be destroyed whatever the result.
    if (ManagedArray_CheckElement(slot, error, &kIdTextObject)) return true;
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, *slot);
    // Any object may come: only one with the record's fields is read.
    if (!ManagedObject_HasFirstField(object, kMarshalTestIdTextFieldBytes)) {
        Script_MakeArgumentError(error, "The object has no id and text fields");
        return true;
    }
    char* base = reinterpret_cast<char*>(object);
    // The offsets count from the start of the object itself, not from its first field.
    out->id = *reinterpret_cast<int32_t*>(base + kMarshalTestIdTextNumberOffset);
    ScriptObject* text = nullptr;
    ScriptSlot_Store(&text, *reinterpret_cast<ScriptObject**>(base + kMarshalTestIdTextTextOffset));
    // Assigns into the existing text and does not initialize it, unlike
    // MarshalTestRecord_FromManaged.
    ShortString_AssignFromScriptString(&out->text, &text);
    return false;
}

ScriptObject** MarshalTestIdText_ToManaged(ScriptObject** slot, const MarshalTestIdText* value) {
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(),
                                                         MarshalTest_RequireClass(kMarshalTestIdTextClass)));
    // When no object was created, the conversion is skipped and null is stored in the caller's
    // slot.
    if (object != nullptr) {
        char* base = reinterpret_cast<char*>(object);
        *reinterpret_cast<int32_t*>(base + kMarshalTestIdTextNumberOffset) = value->id;
        ScriptObject* text = nullptr;
        ShortString_ToScriptString(&text, &value->text);
        // The text is a reference, so it is written with ScriptSlot_Store; the number above is
        // plain data and is written directly.
        ScriptSlot_Store(base + kMarshalTestIdTextTextOffset, text);
    }
    ScriptSlot_Store(slot, object);
    return slot;
}

ScriptObject** MarshalTestIdTextArray_ToManaged(ScriptObject** slot,
                                                const LabeledArray<MarshalTestIdText>* values) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       MarshalTest_RequireClass(kMarshalTestIdTextClass),
                                                       static_cast<uint32_t>(values->count)));
    for (uint64_t i = 0; i < values->count; ++i) {
        // Each element becomes an object of its own, and the array stores only its reference.
        // Records, by contrast, are written in place into the array data.
        ScriptObject* element = nullptr;
        MarshalTestIdText_ToManaged(&element, &values->data[i]);
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), element);
    }
    ScriptSlot_Store(slot, array);
    return slot;
}

void MarshalTestIdText_CopyConstruct(MarshalTestIdText* out, const MarshalTestIdText* source) {
    out->id = source->id;
    // The copy gets its own text under the source's label, so source and copy must each be
    // destroyed. The output is taken as raw memory.
    ShortString_CopyConstructWithLabel(out->text, source->text, source->text.label);
}

void MarshalTestRecordArrayArg_Destroy(LabeledArray<MarshalTestRecord>* array) {
    // A borrowed array does not own its elements, so their texts are left alone.
    if (array->IsBorrowed()) return;
    ShortStringArray_DestroyElements(array);
}

void MarshalTestIdTextArrayArg_Destroy(LabeledArray<MarshalTestIdText>* array) {
    if (array->IsBorrowed()) return;
    MarshalTestIdTextArray_Destroy(array);
}

void MarshalTest_RecordIn(MarshalTestManagedRecord* record) { RecordInWith(record, "record in", true); }
// Same path as MarshalTest_RecordIn, but any number is accepted; text and value are still checked.
void MarshalTest_RecordInSkipNumber(MarshalTestManagedRecord* record) {
    RecordInWith(record, "record in (no number)", false);
}

void MarshalTest_RecordRef(MarshalTestManagedRecord* managed) {
    ScriptErrorRecord error{};
    // The guard ties the native record to the managed one it came from. Every path below has to
    // reach MarshalTestRecordOut_Finish, which carries the native values back.
    MarshalTestRecordOutGuard guard{managed, {}, true};
    MarshalTestRecord_FromManaged(&guard.record, managed);
    CheckRecord("record ref", guard.record, kMarshalTestTextA, 1, 2, true, &error);
    if (ScriptError_IsPending(error)) {
        // Finish has to come before the raise, since the raise leaves the function.
        MarshalTestRecordOut_Finish(&guard);  // the incoming values go back unchanged
        MarshalTest_RaiseIfPending(error);
    }
    // After a good check the record changes from text A, number 1, value 2 to text C, number 2,
    // value 3.
    SetRecord(guard.record, kMarshalTestTextC, 2, 3.0f);
    MarshalTestRecordOut_Finish(&guard);
}

void MarshalTest_RecordOut(MarshalTestManagedRecord* managed) {
    MarshalTestRecordOutGuard guard{managed, {}, true};
    // The incoming values are not checked, but the conversion is still needed: it initializes the
    // text that SetRecord assigns over.
    MarshalTestRecord_FromManaged(&guard.record, managed);
    SetRecord(guard.record, kMarshalTestTextC, 2, 3.0f);
    MarshalTestRecordOut_Finish(&guard);
}

void MarshalTest_RecordInUnchecked(MarshalTestManagedRecord* managed) {
    MarshalTestRecord record;
    // Exercises only the conversion and the release of the text; no values are compared and no
    // error record is kept.
    MarshalTestRecord_FromManaged(&record, managed);
    ShortString_Destroy(record.text);
}

void MarshalTest_RecordArrayIn(ScriptObject* array) {
    ScriptErrorRecord error{};
    LabeledArray<MarshalTestRecord> converted;
    MarshalTestRecordArray_FromManagedChecked(&converted, array, &error);
    if (ScriptError_IsPending(error)) {
        MarshalTestRecordArrayArg_Destroy(&converted);
        MarshalTest_RaiseIfPending(error);
    }
    LabeledArray<MarshalTestRecord> moved;
    LabeledArray_Init(moved, kMemoryLabelTemp);
    // The checks run on the moved array, so the move is tested along with the conversion. Both
    // arrays are still destroyed below, the source included, and the raise comes after that.
    MarshalTestRecordArray_MoveAssign(&moved, &converted);
    MarshalTest_CheckRecordArray(&moved, &error);
    ShortStringArray_DestroyElements(&moved);
    ShortStringArray_DestroyElements(&converted);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_RecordArrayCopyIn(ScriptObject** slot) {
    ScriptErrorRecord error{};
    LabeledArray<MarshalTestRecord> converted;
    MarshalTestRecordArray_FromManaged(&converted, slot);
    LabeledArray<MarshalTestRecord> copy;
    // The copy takes over the label of the converted array, and the element texts below are
    // initialized with that same label.
    LabeledArray_Init(copy, converted.label);
    LabeledArray_Reserve(copy, converted.count, true);
    for (const MarshalTestRecord& source : converted) {
        MarshalTestRecord* element = LabeledArray_EmplaceBack(copy);
        ShortString_InitWithLabel(element->text, copy.label);
        // Passes the stored size instead of measuring the text, and copies the characters, so the
        // two arrays share no text and can be destroyed independently.
        ShortString_Assign(element->text, ShortString_CStr(source.text), ShortString_Size(source.text));
        element->number = source.number;
        element->value = source.value;
    }
    MarshalTest_CheckInt("record array copy count", 2, static_cast<int32_t>(copy.count), &error);
    // The count must have passed before elements 0 and 1 are read. The disabled flag is tested
    // here as well, so with checks off neither element is touched, whatever the count.
    if (!ScriptError_IsPending(error) && !marshalTestChecksDisabled) {
        CheckRecord("record array copy[0]", copy.data[0], kMarshalTestTextA, 1, 2, true, &error);
        if (!ScriptError_IsPending(error)) {
            CheckRecord("record array copy[1]", copy.data[1], kMarshalTestTextB, 2, 3, true, &error);
        }
    }
    ShortStringArray_DestroyElements(&copy);
    ShortStringArray_DestroyElements(&converted);
    MarshalTest_RaiseIfPending(error);
}

ScriptObject* MarshalTest_RecordArrayReturn() {
    LabeledArray<MarshalTestRecord> expected;
    MarshalTest_ExpectedRecordArray(&expected);
    ScriptObject* result = nullptr;
    MarshalTestRecordArray_ToManaged(&result, &expected);
    // The managed array is complete by now, so the native records can go.
    ShortStringArray_DestroyElements(&expected);
    return Return(result);
}

void MarshalTest_RecordArrayOut(ScriptObject** out) {
    // Produces the array exactly as the returning variant does; only the hand-over through the
    // caller's slot differs.
    ScriptObject* local = MarshalTest_RecordArrayReturn();
    ScriptSlot_Store(out, local);
}

void MarshalTest_IdTextIn(ScriptObject* object) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, object);
    MarshalTestIdText value;
    // Needed even though the conversion follows: if that fails, the destroy at the end still runs
    // on this value.
    EmptyIdText(value);
    if (!MarshalTestIdText_FromManaged(&value, &local, &error)) {
        MarshalTestIdText copy;
        // The check looks at a copy, which exercises MarshalTestIdText_CopyConstruct too. The copy
        // exists only in this branch and is destroyed in it.
        MarshalTestIdText_CopyConstruct(&copy, &value);
        CheckIdText("id text in", copy, &error);
        MarshalTestIdText_Destroy(&copy);
    }
    MarshalTestIdText_Destroy(&value);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_IdTextUpdate(ScriptObject* object) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, object);
    // The guard refers to the local slot, because the object itself was passed by value and the
    // caller's own reference is not available here.
    MarshalTestIdTextOutGuard guard{&local, {}};
    EmptyIdText(guard.value);
    if (!MarshalTestIdText_FromManaged(&guard.value, &local, &error)) {
        MarshalTestIdText copy;
        MarshalTestIdText_CopyConstruct(&copy, &guard.value);
        CheckIdText("id text update", copy, &error);
        MarshalTestIdText_Destroy(&copy);
    }
    if (ScriptError_IsPending(error)) {
        // Writes back before raising; the update to 43 and text A below is reached only without an
        // error.
        MarshalTestIdTextOut_WriteBack(&guard);
        MarshalTest_RaiseIfPending(error);
    }
    // The caller can tell a successful update by the change from 42 and text C to 43 and text A.
    guard.value.id = 43;
    ShortString_Assign(guard.value.text, kMarshalTestTextA, std::strlen(kMarshalTestTextA));
    MarshalTestIdTextOut_WriteBack(&guard);
}

void MarshalTest_IdTextInRef(ScriptObject** slot) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    // The reference is read through the caller's slot once; from here on the steps match
    // MarshalTest_IdTextIn.
    ManagedRecordField_Load(&local, slot);
    MarshalTestIdText value;
    EmptyIdText(value);
    if (!MarshalTestIdText_FromManaged(&value, &local, &error)) {
        MarshalTestIdText copy;
        MarshalTestIdText_CopyConstruct(&copy, &value);
        CheckIdText("id text in ref", copy, &error);
        MarshalTestIdText_Destroy(&copy);
    }
    MarshalTestIdText_Destroy(&value);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_IdTextArrayIn(ScriptObject* array) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, array);
    LabeledArray<MarshalTestIdText> converted;
    LabeledArray_Init(converted, kMemoryLabelTemp);
    // The elements are references, so the element size is that of a reference and not of the
    // record.
    const uint32_t length = ManagedArray_CheckedLength(local, kScriptReferenceSize);
    LabeledArray_Reserve(converted, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject** element = ScriptArray_ReferenceSlot(local, i);
        MarshalTestIdText* value = LabeledArray_EmplaceBack(converted);
        EmptyIdText(*value);
        // A null element records its error; the others are still converted.
        ManagedArray_CheckElement(element, &error, &kIdTextObject);
        // A separate error record keeps a failed conversion from overwriting the error above. The
        // failed element stays as EmptyIdText left it, with id 0 and empty text.
        ScriptErrorRecord elementError{};
        MarshalTestIdText_FromManaged(value, element, &elementError);
    }
    // The move and the check are skipped when a null element was found, so the error raised below
    // is the one for the null element.
    if (!ScriptError_IsPending(error)) {
        LabeledArray<MarshalTestIdText> moved;
        LabeledArray_Init(moved, kMemoryLabelTemp);
        OwningArray_MoveAssign(moved, converted);
        MarshalTest_CheckIdTextArray(&moved, &error);
        MarshalTestIdTextArrayArg_Destroy(&moved);
    }
    // Runs on both paths: the array still holds all elements after a null was found, and after a
    // move it must still be in a state that can be destroyed.
    MarshalTestIdTextArrayArg_Destroy(&converted);
    MarshalTest_RaiseIfPending(error);
}

ScriptObject* MarshalTest_IdTextReturn() {
    MarshalTestIdText value;
    value.id = 42;
    ShortString_InitWithLabel(value.text, kMarshalTestTextLabel);
    ShortString_Assign(value.text, kMarshalTestTextC, std::strlen(kMarshalTestTextC));
    ScriptObject* result = nullptr;
    MarshalTestIdText_ToManaged(&result, &value);
    // The managed object has its own string by now, so the native text can be released before
    // returning.
    MarshalTestIdText_Destroy(&value);
    return Return(result);
}

void MarshalTest_IdTextOut(ScriptObject** out) {
    // Not initialized here: MarshalTest_ExpectedIdText fills the raw value, and the destroy at the
    // end releases its text.
    MarshalTestIdText value;
    MarshalTest_ExpectedIdText(&value);
    ScriptObject* local = nullptr;
    MarshalTestIdText_ToManaged(&local, &value);
    ScriptSlot_Store(out, local);
    MarshalTestIdText_Destroy(&value);
}

ScriptObject* MarshalTest_IdTextArrayReturn() {
    LabeledArray<MarshalTestIdText> expected;
    MarshalTest_ExpectedIdTextArray(&expected);
    ScriptObject* result = nullptr;
    MarshalTestIdTextArray_ToManaged(&result, &expected);
    MarshalTestIdTextArray_Destroy(&expected);
    return Return(result);
}

}  // namespace orrery
