/*
 * Each entry point takes a caller's array, changes elements natively and hands the result back.
 * Arrays of plain values go through InOutGuard, which views the record's storage and publishes the
 * result in Finish. Arrays of texts, records and wrappers are instead converted into native
 * copies, changed there and written back by a finish routine of their own. Where a check or
 * conversion can leave an error pending, the array is finished first and the error raised
 * afterwards, because nothing after the raise is meant to run.
 */
#include "scripting/marshal_test/marshal_test_inout_arrays.h"

#include "scripting/managed_strings.h"
#include "scripting/marshal_test/marshal_test_fixed_arrays.h"
#include "scripting/marshal_test/marshal_test_misc.h"
#include "scripting/marshal_test/marshal_test_records.h"
#include "scripting/marshal_test/marshal_test_support.h"

namespace orrery {
namespace {

// Passed to ManagedArray_CheckElement for each slot that MarshalTest_NativePointerArrayFill
// converts.
const ScriptArgDescriptor kWrapperElement = {"wrapper", nullptr, nullptr, nullptr};

// The record's storage bound with count = length (no copy).
template <class T>
struct InOutGuard {
    BindingArray<T> binding{};
    explicit InOutGuard(ScriptArrayRecord* record) {
        BindingArray_Update(&binding, record->data, record->length, record->length);
        // The record doubles as the write-back target. Finish casts this pointer back to
        // ScriptArrayRecord, so it must not be pointed at anything else.
        binding.out = reinterpret_cast<BindingArrayOut*>(record);
    }
    LabeledArray<T>& array() { return binding.array; }
    // At least n elements, so the element writes stay inside the array (a
    // shorter caller array gets a new buffer on write-back).
    void EnsureCount(uint64_t n) {
        while (binding.array.count < n) LabeledArray_PushBack(binding.array, T{});
    }
    // Owned storage freed, no storage, count 0.
    void Release() {
        // Storage borrowed from the caller is only forgotten, never freed. With data null, the
        // next push starts at element 0 in other storage and leaves the caller's elements alone.
        if (!binding.array.IsBorrowed()) LabeledArray_Free(binding.array);
        binding.array.data = nullptr;
        binding.array.count = 0;
        binding.array.capacityWord = 1;
    }
    // The guard declares no destructor, so each path has to call this itself, once, after the last
    // change to the array.
    void Finish() { BindingArray_EndWriteRecord(); }
    // Does nothing while no error is pending. Callers go on using the guard and call Finish again
    // afterwards, so they depend on the raise not returning.
    void FinishAndRaiseIfPending(const ScriptErrorRecord& error) {
        if (!ScriptError_IsPending(error)) return;
        Finish();
        MarshalTest_RaiseIfPending(error);
    }

private:
    void BindingArray_EndWriteRecord() {
        auto* record = reinterpret_cast<ScriptArrayRecord*>(binding.out);
        // Publishing comes first, because the release step takes the same array that the record is
        // filled from.
        BindingArray_EndWrite(&binding.array, record, 0);
        BindingArray_ReleaseWritten(binding.array, binding.written);
    }
};

// Expects exactly {19, 23}. A wrong count leaves an error pending, which stops the loop before
// a.data is read, so a one-element array is not indexed at 1.
void CheckPairRef(InOutGuard<int32_t>& guard, ScriptErrorRecord* error) {
    (void)error;
    LabeledArray<int32_t>& a = guard.array();
    if (marshalTestChecksDisabled) return;
    const int32_t expected[2] = {19, 23};
    const MarshalTestIntPairNames& names = kMarshalTestIntArrayInNames;
    MarshalTest_CheckInt(names.count, 2, static_cast<int32_t>(a.count), error);
    for (int i = 0; i < 2 && !ScriptError_IsPending(*error); ++i) {
        MarshalTest_CheckInt(i == 0 ? names.first : names.second, expected[i], a.data[i], error);
    }
}

}  // namespace

// Elements 0 to 2 become 2, 0, 1 whatever came in; elements from index 3 on keep their values.
void MarshalTest_IntArraySetTwoZeroOne(ScriptArrayRecord* record) {
    InOutGuard<int32_t> guard(record);
    guard.EnsureCount(3);
    guard.array().data[0] = 2;
    guard.array().data[1] = 0;
    guard.array().data[2] = 1;
    guard.Finish();
}

// Element 1 is left alone: {5, 6, 7} with v = 9 becomes {9, 6, 9}. A one-element array is padded
// with zeros first and ends as {9, 0, 9}.
void MarshalTest_IntArraySetFirstAndThird(ScriptArrayRecord* record, int32_t v) {
    InOutGuard<int32_t> guard(record);
    guard.EnsureCount(3);
    guard.array().data[0] = v;
    guard.array().data[2] = v;
    guard.Finish();
}

// The value pointer must not be null. An empty array is padded to two zeros and ends as {0,
// *value}.
void MarshalTest_IntArraySetSecondFromRef(ScriptArrayRecord* record, const int32_t* value) {
    InOutGuard<int32_t> guard(record);
    guard.EnsureCount(2);
    guard.array().data[1] = *value;
    guard.Finish();
}

void MarshalTest_IntArrayRef(ScriptArrayRecord* record) {
    InOutGuard<int32_t> guard(record);
    ScriptErrorRecord error{};
    CheckPairRef(guard, &error);
    guard.FinishAndRaiseIfPending(error);
    // The old contents must go before the pushes; otherwise the result would be {19, 23, 10, 20}
    // instead of {10, 20}.
    guard.Release();
    LabeledArray_PushBack(guard.array(), 10);
    LabeledArray_PushBack(guard.array(), 20);
    guard.Finish();
}

void MarshalTest_ShortArrayRef(ScriptArrayRecord* record) {
    InOutGuard<int16_t> guard(record);
    ScriptErrorRecord error{};
    // This refers to the guard's array object, not to its storage, so it stays usable after
    // Release.
    LabeledArray<int16_t>& a = guard.array();
    if (!marshalTestChecksDisabled) {
        MarshalTest_CheckInt("short array ref count", 2, static_cast<int32_t>(a.count), &error);
        const int32_t expected[2] = {19, 23};
        for (int i = 0; i < 2 && !ScriptError_IsPending(error); ++i) {
            MarshalTest_CheckInt("short array ref", expected[i], a.data[i], &error);
        }
    }
    guard.FinishAndRaiseIfPending(error);
    guard.Release();
    LabeledArray_PushBack(a, static_cast<int16_t>(100));
    LabeledArray_PushBack(a, static_cast<int16_t>(200));
    guard.Finish();
}

// Swaps the first two structs: elements whose field a is 11 and 22 come back as 22 and 11.
void MarshalTest_SmallStructArrayRef(ScriptArrayRecord* record) {
    InOutGuard<MarshalTestSmallStruct> guard(record);
    ScriptErrorRecord error{};
    LabeledArray<MarshalTestSmallStruct>& a = guard.array();
    if (!marshalTestChecksDisabled) {
        MarshalTest_CheckInt("small struct ref count", 2, static_cast<int32_t>(a.count), &error);
        const int32_t b[2] = {0, 1}, av[2] = {11, 22}, c[2] = {0, 1};
        for (int i = 0; i < 2 && !ScriptError_IsPending(error); ++i)
            MarshalTest_CheckInt("small struct ref b", b[i], a.data[i].b, &error);
        for (int i = 0; i < 2 && !ScriptError_IsPending(error); ++i)
            MarshalTest_CheckInt("small struct ref a", av[i], a.data[i].a, &error);
        for (int i = 0; i < 2 && !ScriptError_IsPending(error); ++i)
            MarshalTest_CheckInt("small struct ref c", c[i], a.data[i].c, &error);
    }
    guard.FinishAndRaiseIfPending(error);
    // With the checks off a shorter array can get this far, so it is padded before elements 0 and
    // 1 are read.
    guard.EnsureCount(2);
    // These have to be copies, since Release drops the storage they are read from.
    const MarshalTestSmallStruct first = a.data[0];
    const MarshalTestSmallStruct second = a.data[1];
    guard.Release();
    LabeledArray_PushBack(a, second);
    LabeledArray_PushBack(a, first);
    guard.Finish();
}

// Converts the whole managed array, replaces the second text and writes everything back. A
// one-text array is padded natively to two, but the added text has no managed slot to return to.
void MarshalTest_TextArraySetSecond(ScriptObject* array, const Utf16TextSpan* text) {
    StringArrayBinding binding{};
    LabeledArray_Init(binding.strings, kMemoryLabelTemp);
    LabeledArray_Init(binding.secondStrings, kMemoryLabelTemp);
    ScriptSlot_Store(&binding.managedArray, array);
    LabeledArray<ShortString> converted;
    LabeledArray_Init(converted, kMemoryLabelTemp);
    StringArrayFromManaged(&converted, &binding.managedArray);
    OwningArray_MoveAssign(binding.strings, converted);
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, const_cast<Utf16TextSpan*>(text));
    ScriptStringArg_Marshal(&arg);
    ShortString copy;
    // The copy is independent of arg.text, so each needs its own ShortString_Destroy below.
    ShortString_CopyConstruct(copy, arg.text);
    while (binding.strings.count < 2) {
        ShortString* added = LabeledArray_EmplaceBack(binding.strings);
        ShortString_InitWithLabel(*added, binding.strings.label);
    }
    ShortString_CopyFrom(binding.strings.data[1], copy);
    ShortString_Destroy(copy);
    ShortString_Destroy(arg.text);
    // Every element back as a new string (never past the managed array), then both arrays go.
    StringArrayBinding_Finish(&binding);
    OwningArray_Destroy(converted);
}

// Takes over the record's fields into element 1. An array with fewer than two records is written
// back without that change rather than grown.
void MarshalTest_RecordArraySetSecond(ScriptObject* array, const MarshalTestManagedRecord* record) {
    ScriptErrorRecord error{};
    MarshalTestRecordArrayGuard guard{};
    ScriptSlot_Store(&guard.managed, array);
    LabeledArray_Init(guard.temporary, kMemoryLabelTemp);
    MarshalTestRecordArray_FromManagedChecked(&guard.temporary, guard.managed, &error);
    LabeledArray_Init(guard.working, kMemoryLabelTemp);
    MarshalTestRecordArray_MoveAssign(&guard.working, &guard.temporary);
    // Records converted before the failure are already in working, and the write-back also
    // releases both native arrays, so it has to precede the raise.
    if (ScriptError_IsPending(error)) {
        MarshalTestRecordArray_WriteBackToManaged(&guard);
        MarshalTest_RaiseIfPending(error);
    }
    MarshalTestRecord argument;
    MarshalTestRecord_FromManaged(&argument, record);
    if (guard.working.count >= 2) {
        ShortString_CopyFrom(guard.working.data[1].text, argument.text);
        guard.working.data[1].number = argument.number;
        guard.working.data[1].value = argument.value;
    }
    ShortString_Destroy(argument.text);
    MarshalTestRecordArray_WriteBackToManaged(&guard);
}

// Replaces each element by a wrapper of the given pointer. The write-back makes one wrapper per
// slot, so an array of three gets three separate wrappers; a null pointer gives three null slots.
void MarshalTest_NativePointerArrayFill(ScriptObject* array, void* pointer) {
    ScriptErrorRecord error{};
    NativePointerArrayGuard guard{};
    ScriptSlot_Store(&guard.managed, array);
    LabeledArray_Init(guard.temporary, kMemoryLabelTemp);
    LabeledArray_Init(guard.working, kMemoryLabelTemp);
    const uint32_t length = ManagedArray_CheckedLength(guard.managed, kScriptReferenceSize);
    LabeledArray_Reserve(guard.temporary, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject** element = ScriptArray_ReferenceSlot(guard.managed, i);
        // The first element that fails ends the conversion, leaving only the elements before it in
        // temporary.
        if (ManagedArray_CheckElement(element, &error, &kWrapperElement)) break;
        ScriptObject* wrapper = nullptr;
        ScriptSlot_Store(&wrapper, *element);
        // A null wrapper is stored as a null pointer, so native index i still matches managed slot
        // i.
        LabeledArray_PushBack(guard.temporary, wrapper != nullptr
                                                   ? *static_cast<void**>(ScriptObject_FirstField(wrapper))
                                                   : nullptr);
    }
    LabeledArray_MoveAssign(guard.working, guard.temporary);
    if (ScriptError_IsPending(error)) {
        NativePointerArray_WriteBackToManaged(&guard);
        MarshalTest_RaiseIfPending(error);
    }
    for (void*& element : guard.working) element = pointer;
    NativePointerArray_WriteBackToManaged(&guard);
}

}  // namespace orrery
