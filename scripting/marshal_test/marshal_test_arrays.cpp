/*
 * Moves arrays between native code and scripts in both directions and compares them with fixed
 * contents. Incoming spans are read through borrowed views, while incoming string arrays are
 * converted into owned native text. The checks note a mismatch in a local error record, and it is
 * raised as the last step, after the arrays have been released. Outgoing number arrays are written
 * into the caller's record, whose status says how to collect the result. Outgoing string arrays
 * become new script arrays. Two module statics supply the empty and null cases.
 */
#include "scripting/marshal_test/marshal_test_arrays.h"

#include <cstring>

#include "scripting/managed_strings.h"
#include "scripting/marshal_test/marshal_test_produced.h"
#include "scripting/marshal_test/marshal_test_support.h"
#include "scripting/utf16_text.h"

namespace orrery {

// Static data of the module: an empty i32 array (the null-span stand-in) and
// an empty text array, neither flagged null.
MarshalTestStaticIntArray marshalTestStaticIntArray{{nullptr, kMarshalTestExpectedLabel, 0, 1}, 0};
MarshalTestStaticTextArray marshalTestStaticTextArray{{nullptr, kMarshalTestExpectedLabel, 0, 1}, 0};

namespace {

// Fills an array that owns its storage, so the caller has to release it with
// LabeledArray_FreeAndReset.
void ExpectedOneTwo(LabeledArray<int32_t>& expected) {
    LabeledArray_Init(expected, kMarshalTestExpectedLabel);
    LabeledArray_PushBack(expected, 1);
    LabeledArray_PushBack(expected, 2);
}

// With fixedName set, the checker without a name parameter runs and name is ignored, which is why
// that caller may pass null.
void CheckSpanOneTwo(const ScriptArraySpan* span, const char* name, bool fixedName) {
    ScriptErrorRecord error{};
    LabeledArray<int32_t> view;
    LabeledArray_InitView(span, &view);
    LabeledArray<int32_t> expected;
    ExpectedOneTwo(expected);
    if (fixedName) {
        MarshalTest_CheckIntArrayFixed(nullptr, &expected, &view, &error);
    } else {
        MarshalTest_CheckIntArray(name, &expected, &view, &error);
    }
    LabeledArray_FreeAndReset(expected);
    LabeledArray_Free(view);
    // Raising comes after both releases, so a failed check gives back the same memory as a passed
    // one.
    MarshalTest_RaiseIfPending(error);
}

ScriptObject* Return(ScriptObject* value) {
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, value);
    return result;
}

}  // namespace

void MarshalTest_IntSpanOneTwoIn(const ScriptArraySpan* span) {
    CheckSpanOneTwo(span, "int span [1, 2]", false);
}
void MarshalTest_IntSpanOneTwoInFixedName(const ScriptArraySpan* span) {
    CheckSpanOneTwo(span, nullptr, true);
}

void MarshalTest_IntSpanOneTwoInFixedNameViaPair(const ScriptArraySpan* span) {
    ScriptErrorRecord error{};
    LabeledArray<int32_t> view;
    LabeledArray_InitView(span, &view);
    MarshalTest_CheckIntArrayOneTwo(&view, &error);  // a view is never freed
    MarshalTest_RaiseIfPending(error);
}

// The null pointer, not the count, selects the static array. A span with a non-null pointer and
// count 0 is viewed directly, and one that holds elements fails against the empty expectation.
void MarshalTest_IntSpanEmptyIn(const ScriptArraySpan* span) {
    ScriptErrorRecord error{};
    LabeledArray<int32_t> actual;
    if (span->data == nullptr) {
        LabeledArray_Init(actual, marshalTestStaticIntArray.array.label);
        // The static array starts with null data, so the range copy is skipped and actual stays
        // empty.
        const int32_t* data = marshalTestStaticIntArray.array.data;
        if (data != nullptr)
            LabeledArray_AssignRange(actual, data, data + marshalTestStaticIntArray.array.count);
    } else {
        LabeledArray_InitView(span, &actual);
    }
    LabeledArray<int32_t> expected;
    LabeledArray_Init(expected, kMarshalTestExpectedLabel);
    // Disabling the checks skips only the comparison; setup and release still run.
    if (!marshalTestChecksDisabled) MarshalTest_CheckIntArray("int span empty", &expected, &actual, &error);
    LabeledArray_FreeAndReset(expected);
    LabeledArray_Free(actual);
    MarshalTest_RaiseIfPending(error);
}

// A record with room for exactly two elements is filled in place and keeps its status. A null
// record of length 0 gets a new buffer and kBindingArrayAdopted.
void MarshalTest_IntArrayOneTwoOut(ScriptArrayRecord* out) { MarshalTest_ProduceInto<int32_t>(out, {1, 2}); }
void MarshalTest_ByteArrayZeroOneOut(ScriptArrayRecord* out) {
    MarshalTest_ProduceInto<uint8_t>(out, {0, 1});
}
void MarshalTest_ShortArrayZeroOneOut(ScriptArrayRecord* out) {
    MarshalTest_ProduceInto<int16_t>(out, {0, 1});
}

// Works on a copy of the static array and reports through status. With three elements, a record of
// length 3 is filled and keeps its status, length 5 gives kBindingArrayCopied, and length 2 gives
// kBindingArrayAdopted with a new buffer.
void MarshalTest_StaticIntArrayOut(ScriptArrayRecord* out) {
    const LabeledArray<int32_t>& source = marshalTestStaticIntArray.array;
    LabeledArray<int32_t> copy;
    LabeledArray_Init(copy, source.label);
    if (source.count != 0) LabeledArray_AssignRange(copy, source.data, source.data + source.count);
    if (marshalTestStaticIntArray.isNull) {
        // For null only the status is written; data and length keep the caller's values.
        out->status = kBindingArrayProducedNull;
    } else {
        // The caller's capacity must be read before length is overwritten, because both later
        // comparisons depend on it.
        const int32_t entryLength = out->length;
        const auto n = static_cast<int32_t>(copy.count);
        out->length = n;
        if (n == 0) {
            out->status = kBindingArrayEmpty;
        } else {
            // This status is provisional: when the caller's buffer is too small, the branch below
            // replaces it with kBindingArrayAdopted.
            if (n != entryLength) out->status = kBindingArrayCopied;
            if (out->data != copy.data) {
                if (entryLength >= n) {
                    std::memcpy(out->data, copy.data, sizeof(int32_t) * static_cast<size_t>(n));
                } else {
                    // The local copy is freed at the end, so the caller needs a blob of its own.
                    // From here data points to a LabeledBlob rather than to the elements, and the
                    // receiver releases it.
                    out->data = LabeledBlob_CreateCopy(copy.data, sizeof(int32_t) * static_cast<size_t>(n),
                                                       kMemoryLabelTemp);
                    out->status = kBindingArrayAdopted;
                }
            }
        }
    }
    LabeledArray_FreeAndReset(copy);
}

// Converts the strings one by one, then moves the result into a second array and checks that one,
// so the move is tested along with the conversion.
void MarshalTest_TextArrayIn(ScriptObject* array) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, array);
    LabeledArray<ShortString> converted;
    LabeledArray_Init(converted, kMemoryLabelTemp);
    const uint32_t length = ManagedArray_CheckedLength(local, kScriptReferenceSize);
    if (length != 0) {
        LabeledArray_Reserve(converted, length, true);
        for (uint32_t i = 0; i < length; ++i) {
            ShortString* text = LabeledArray_EmplaceBack(converted);
            // The new element gets its label before any text is assigned to it.
            ShortString_InitWithLabel(*text, converted.label);
            ShortString_AssignFromScriptString(text, ScriptArray_ReferenceSlot(local, i));
        }
    }
    LabeledArray<ShortString> moved;
    LabeledArray_Init(moved, kMemoryLabelTemp);
    OwningArray_MoveAssign(moved, converted);
    LabeledArray<ShortString> expected;
    MarshalTest_ExpectedTextArray(&expected);
    MarshalTest_CheckTextArray("text array in", &expected, &moved, &error);
    MarshalTestTextArray_Destroy(&expected);
    MarshalTestTextArray_Destroy(&moved);
    // The source of the move is still destroyed, like the array that received its contents.
    MarshalTestTextArray_Destroy(&converted);
    MarshalTest_RaiseIfPending(error);
}

// Checks the same contents as MarshalTest_TextArrayIn, but leaves the whole conversion to
// StringArrayFromManaged.
void MarshalTest_TextArrayIn2(ScriptObject* array) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, array);
    LabeledArray<ShortString> converted;
    LabeledArray_Init(converted, kMarshalTestExpectedLabel);
    StringArrayFromManaged(&converted, &local);
    LabeledArray<ShortString> expected;
    MarshalTest_ExpectedTextArray(&expected);
    MarshalTest_CheckTextArray("text array in (second)", &expected, &converted, &error);
    MarshalTestTextArray_Destroy(&expected);
    MarshalTestTextArray_Destroy(&converted);
    MarshalTest_RaiseIfPending(error);
}

ScriptObject* MarshalTest_TextArrayReturn() {
    LabeledArray<ShortString> expected;
    MarshalTest_ExpectedTextArray(&expected);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &expected);
    MarshalTestTextArray_Destroy(&expected);
    return Return(result);
}

// The expected texts pass through a move before conversion, and out is written only once the
// script array is complete.
void MarshalTest_TextArrayOut(ScriptObject** out) {
    LabeledArray<ShortString> expected;
    MarshalTest_ExpectedTextArray(&expected);
    LabeledArray<ShortString> moved;
    LabeledArray_Init(moved, kMarshalTestExpectedLabel);
    OwningArray_MoveAssign(moved, expected);
    ScriptObject* local = nullptr;
    StringArrayToManaged(&local, &moved);
    ScriptSlot_Store(out, local);
    MarshalTestTextArray_Destroy(&moved);
    MarshalTestTextArray_Destroy(&expected);
}

// Returns null when the static is flagged null. An unflagged empty static gives a script array of
// length 0, so scripts can tell the two apart.
ScriptObject* MarshalTest_StaticTextArrayReturn() {
    const LabeledArray<ShortString>& source = marshalTestStaticTextArray.array;
    LabeledArray<ShortString> copy;
    LabeledArray_Init(copy, source.label);
    if (source.count != 0) OwningArray_AssignRange(copy, source.data, source.data + source.count);
    ScriptObject* array = nullptr;
    if (!marshalTestStaticTextArray.isNull) {
        ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                           ScriptBuiltinClasses->stringClass,
                                                           static_cast<uint32_t>(copy.count)));
        for (uint64_t i = 0; i < copy.count; ++i) {
            ScriptObject* element = nullptr;
            ShortString_ToScriptString(&element, &copy.data[i]);
            ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), element);
        }
    }
    MarshalTestTextArray_Destroy(&copy);
    return Return(array);
}

}  // namespace orrery
