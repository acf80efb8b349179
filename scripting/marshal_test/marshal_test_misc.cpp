/*
 * Checks integers, texts and arrays handed over by managed code and sends results back through
 * references, spans or return values. Text functions convert each UTF-16 span to a native text,
 * compare or rewrite it, destroy the temporaries and raise last. Errors are gathered in a local
 * record for that reason: cleanup placed after a raise would be skipped. The finish routines at
 * the end copy a guard's native values into managed memory and then release them, so a guard is
 * used up once its routine has run.
 */
#include "scripting/marshal_test/marshal_test_misc.h"

#include <cstring>

#include "scripting/managed_strings.h"
#include "scripting/marshal_test/marshal_test_records.h"
#include "scripting/marshal_test/marshal_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// sizeof counts the terminator, so the text length is 13 - 1 = 12; the assertion stops the build
// if the text changes length.
constexpr char kTextByValueReplacement[] = "replacement!";
static_assert(sizeof(kTextByValueReplacement) - 1 == 12);

void Marshal(ScriptStringArg& arg, Utf16TextSpan* span) {
    ScriptStringArg_Init(&arg, span);
    ScriptStringArg_Marshal(&arg);
}

// The UTF-16 text is built in a local and the whole span is then replaced at once. The produced
// buffer is not released here; it leaves through the span, which must not be null.
void WriteSpan(Utf16TextSpan* span, const ShortString& text) {
    Utf16TextSpan produced{};
    Utf16Buffer_FromUtf8(&produced, ShortString_CStr(text), ShortString_Size(text));
    *span = produced;
}

// The managed wrapper class of native structs, for new wrapper objects.
ScriptObject* NewStructWrapper(void* native) {
    ScriptClass* klass = MarshalTest_RequireClass(kMarshalTestStructWrapperClass);
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), klass));
    // The native pointer lives in the wrapper's first field, the same place the array conversions
    // read it from. If no object was created, null is returned.
    if (object != nullptr) *static_cast<void**>(ScriptObject_FirstField(object)) = native;
    return object;
}

}  // namespace

// Note the order: this function takes actual first, while MarshalTest_CheckInt takes expected
// first.
void MarshalTest_CheckIntEquals(int32_t actual, int32_t expected) {
    ScriptErrorRecord error{};
    MarshalTest_CheckInt("int equals", expected, actual, &error);
    MarshalTest_RaiseIfPending(error);
}

// The check reads the old value, so it must precede the store. The store precedes the raise, so
// the caller sees -1 even after a mismatch.
void MarshalTest_IntByRefResetToMinusOne(int32_t* value, int32_t expected) {
    ScriptErrorRecord error{};
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt("int by ref", expected, *value, &error);
    *value = -1;
    MarshalTest_RaiseIfPending(error);
}

// Expects the incoming value to be 0. Doubling is done unsigned because signed overflow is
// undefined: v = 1073741824 wraps to -2147483648.
void MarshalTest_IntOutDouble(int32_t* value, int32_t v) {
    ScriptErrorRecord error{};
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt("int out", 0, *value, &error);
    *value = static_cast<int32_t>(static_cast<uint32_t>(v) * 2u);
    MarshalTest_RaiseIfPending(error);
}

// The result is computed from v, not from the incoming value, so with the checks off a differing
// *value has no influence.
void MarshalTest_IntRefDouble(int32_t* value, int32_t v) {
    ScriptErrorRecord error{};
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt("int ref", v, *value, &error);
    *value = static_cast<int32_t>(static_cast<uint32_t>(v) * 2u);
    MarshalTest_RaiseIfPending(error);
}

int32_t MarshalTest_ReturnInt(int32_t value) { return value; }

void MarshalTest_CheckTextEquals(Utf16TextSpan* actual, Utf16TextSpan* expected) {
    ScriptErrorRecord error{};
    ScriptStringArg expectedArg;
    ScriptStringArg actualArg;
    Marshal(expectedArg, expected);
    Marshal(actualArg, actual);
    MarshalTest_CheckText("text equals", ShortString_CStr(expectedArg.text), ShortString_CStr(actualArg.text),
                          &error);
    // Both texts are destroyed before the raise, which may not come back here.
    ShortString_Destroy(actualArg.text);
    ShortString_Destroy(expectedArg.text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_TextByValue(Utf16TextSpan* actual, Utf16TextSpan* expected) {
    ScriptErrorRecord error{};
    ScriptStringArg expectedArg;
    ScriptStringArg actualArg;
    Marshal(expectedArg, expected);
    Marshal(actualArg, actual);
    MarshalTest_CheckText("text by value", ShortString_CStr(expectedArg.text),
                          ShortString_CStr(actualArg.text), &error);
    // Only this copy changes; a by-value text never reaches the caller.
    ShortString_Assign(actualArg.text, kTextByValueReplacement, sizeof(kTextByValueReplacement) - 1);
    ShortString_Destroy(actualArg.text);
    ShortString_Destroy(expectedArg.text);
    MarshalTest_RaiseIfPending(error);
}

// A null target is allowed: the text is still produced and checked, just not stored. The span is
// written before the raise, so it is filled even when an error is pending.
void MarshalTest_OutTextArgument(Utf16TextSpan* target, Utf16TextSpan* input) {
    ScriptErrorRecord error{};
    ScriptStringArg inputArg;
    Marshal(inputArg, input);
    ShortString text;
    ShortString_InitWithLabel(text, kMemoryLabelTemp);
    MarshalTest_OutText(&text, &inputArg.text, &error);
    if (target != nullptr) WriteSpan(target, text);
    ShortString_Destroy(text);
    ShortString_Destroy(inputArg.text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_RefTextArgument(Utf16TextSpan* target, Utf16TextSpan* input) {
    ScriptErrorRecord error{};
    ScriptStringArg targetArg;
    ScriptStringArg_Init(&targetArg, target);
    // For a null target only Init has run, yet targetArg.text is used and destroyed below, so this
    // relies on Init alone leaving a usable text.
    if (target != nullptr) ScriptStringArg_Marshal(&targetArg);
    ScriptStringArg inputArg;
    Marshal(inputArg, input);
    MarshalTest_RefText(&targetArg.text, &inputArg.text, &error);
    ScriptStringArg_WriteBack(&targetArg);
    ShortString_Destroy(targetArg.text);
    ShortString_Destroy(inputArg.text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_ReturnTextSpan(Utf16TextSpan* input, Utf16TextSpan* result) {
    ScriptStringArg inputArg;
    Marshal(inputArg, input);
    // Not initialised here, unlike in MarshalTest_OutTextArgument, so MarshalTest_ReturnText has
    // to construct it before WriteSpan reads it.
    ShortString text;
    MarshalTest_ReturnText(&text, &inputArg.text);
    WriteSpan(result, text);
    ShortString_Destroy(text);
    ShortString_Destroy(inputArg.text);
}

void MarshalTest_IntArrayOneTwoIn(ScriptObject** slot) {
    ScriptErrorRecord error{};
    ScriptObject* array = nullptr;
    ManagedRecordField_Load(&array, slot);
    LabeledArray<int32_t> copy;
    LabeledArray_Init(copy, kMemoryLabelTemp);
    const uint32_t length = ManagedArray_CheckedLength(array, sizeof(int32_t));
    // An empty array skips the data access and leaves the copy empty for the check to judge.
    if (length != 0) {
        const auto* data = reinterpret_cast<const int32_t*>(ScriptArray_Data(array));
        LabeledArray_AssignRange(copy, data, data + length);
    }
    MarshalTest_CheckIntArrayOneTwo(&copy, &error);  // frees the copy
    MarshalTest_RaiseIfPending(error);
}

// Compares the first two inner arrays with a and b, n being the outer count to match. For {{1, 2},
// {3}} and n = 2, a must hold 1, 2 and b must hold 3. With n = 1 only a is compared, and inner
// arrays from index 2 on are converted but not compared.
void MarshalTest_CheckJaggedIntArray(const ScriptArraySpan* jagged, int32_t n, const ScriptArraySpan* a,
                                     const ScriptArraySpan* b) {
    ScriptErrorRecord error{};
    LabeledArray<int32_t> viewA;
    LabeledArray<int32_t> viewB;
    LabeledArray_InitView(a, &viewA);
    LabeledArray_InitView(b, &viewB);
    LabeledArray<LabeledArray<int32_t>> converted;
    LabeledArray_Init(converted, kMemoryLabelTemp);
    // A null or empty outer array converts to zero inner arrays, which matches n = 0.
    if (jagged != nullptr && jagged->data != nullptr && jagged->count > 0) {
        const auto* inner = static_cast<const ScriptArraySpan*>(jagged->data);
        LabeledArray_Reserve(converted, static_cast<uint64_t>(jagged->count), true);
        for (int32_t i = 0; i < jagged->count; ++i) {
            LabeledArray<int32_t>* element = LabeledArray_EmplaceBack(converted);
            LabeledArray_Init(*element, converted.label);
            // A negative inner count is refused before it can be used as a pointer offset. An
            // inner array with null data simply stays empty.
            if (inner[i].count < 0) ManagedArray_RaiseBadLength("Inner array", inner[i].count, 0);
            const auto* data = static_cast<const int32_t*>(inner[i].data);
            if (data != nullptr && inner[i].count > 0)
                LabeledArray_AssignRange(*element, data, data + inner[i].count);
        }
    }
    const auto outer = static_cast<int32_t>(converted.count);
    // The counts must agree before any indexing: past this test, n > 0 guarantees
    // converted.data[0] and n > 1 guarantees converted.data[1].
    if (outer != n) {
        MarshalTest_CheckInt("jagged outer count", outer, n, &error);
    } else {
        if (n > 0) MarshalTest_CheckIntArray("jagged inner 0", &viewA, &converted.data[0], &error);
        if (!ScriptError_IsPending(error) && n > 1) {
            MarshalTest_CheckIntArray("jagged inner 1", &viewB, &converted.data[1], &error);
        }
    }
    LabeledArrayArray_Destroy_B(&converted);
    LabeledArray_Free(viewB);
    LabeledArray_Free(viewA);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CopyTextArgument(ScriptObject** slot) {
    ShortString text;
    ShortString_InitWithLabel(text, kMarshalTestTextLabel);
    // A null slot leaves the text empty, and the empty text is then copied and destroyed like any
    // other.
    if (slot != nullptr) ShortString_AssignFromScriptString(&text, slot);
    ShortString copy;
    ShortString_CopyConstructWithLabel(copy, text, kMarshalTestTextLabel);
    ShortString_Destroy(copy);
    ShortString_Destroy(text);
}

// The flag is shared by the entry points that read it, and nothing here sets it back to 0.
void MarshalTest_DisableChecks() { marshalTestChecksDisabled = 1; }

void MarshalTestRecordArray_WriteBackToManaged(MarshalTestRecordArrayGuard* guard) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, guard->managed);
    const uint64_t length = MarshalTest_ManagedLength(array);
    // The smaller count wins. Two converted records for three managed ones write slots 0 and 1 and
    // leave slot 2 as it was; two for one write only slot 0.
    const uint64_t n =
        guard->working.count < length ? guard->working.count : length;  // never past the managed array
    for (uint64_t i = 0; i < n; ++i) {
        // The cast comes before the addition, so i advances by whole records and not by bytes.
        auto* managed = reinterpret_cast<MarshalTestManagedRecord*>(ScriptArray_Data(array)) + i;
        MarshalTestRecord_ToManaged(managed, &guard->working.data[i]);
    }
    ShortStringArray_DestroyElements(&guard->temporary);
    ShortStringArray_DestroyElements(&guard->working);
}

void NativePointerArray_WriteBackToManaged(NativePointerArrayGuard* guard) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, guard->managed);
    const uint64_t length = MarshalTest_ManagedLength(array);
    const uint64_t n = guard->working.count < length ? guard->working.count : length;
    for (uint64_t i = 0; i < n; ++i) {
        // Starts as null in each round, so a null native pointer clears its slot instead of
        // repeating the previous wrapper.
        ScriptObject* element = nullptr;
        void* native = guard->working.data[i];
        if (native != nullptr) ScriptSlot_Store(&element, NewStructWrapper(native));
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), element);
    }
    LabeledArray_Free(guard->temporary);
    LabeledArray_Free(guard->working);
}

void MarshalTestIdTextOut_WriteBack(MarshalTestIdTextOutGuard* guard) {
    // Only an object with an id text's fields is written to.
    if (guard->slot != nullptr && ManagedObject_HasFirstField(*guard->slot, kMarshalTestIdTextFieldBytes)) {
        ScriptObject* object = nullptr;
        ScriptSlot_Store(&object, *guard->slot);
        char* base = reinterpret_cast<char*>(object);
        *reinterpret_cast<int32_t*>(base + kScriptFirstFieldOffset) = guard->value.id;
        ScriptObject* text = nullptr;
        ShortString_ToScriptString(&text, &guard->value.text);
        // The text reference lies 8 bytes after the id: the id takes 4 bytes and the rest is
        // padding before the reference.
        ScriptSlot_Store(base + kScriptFirstFieldOffset + 8, text);
    }
    // The native text is destroyed even when there was no suitable object to write to.
    ShortString_Destroy(guard->value.text);
}

// The record is copied out only with a destination and engaged set, but its text is destroyed in
// either case, so record.text must be valid whenever this runs.
void MarshalTestRecordOut_Finish(MarshalTestRecordOutGuard* guard) {
    if (guard->destination != nullptr && guard->engaged)
        MarshalTestRecord_ToManaged(guard->destination, &guard->record);
    ShortString_Destroy(guard->record.text);
}

}  // namespace orrery
