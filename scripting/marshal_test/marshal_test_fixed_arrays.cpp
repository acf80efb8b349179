/*
 * Compares blittable arguments with fixed expected values and raises a script error at a mismatch.
 * Array entry points pass their record, expected values and check names to shared helpers, which
 * compare the length before reading elements, so a short array is refused before it is overrun.
 * Most checks raise at the first mismatch; the flags array and the ring collect the error in a
 * local record and raise at the end. The global checks switch turns the comparisons off, and the
 * helpers test it up front because a disabled length check would no longer stop the element reads.
 */
#include "scripting/marshal_test/marshal_test_fixed_arrays.h"

#include "scripting/marshal_test/marshal_test_support.h"

namespace orrery {

// A const at namespace scope is normally local to its source file; the extern declaration in the
// header is what makes this one linkable from elsewhere.
const MarshalTestIntPairNames kMarshalTestIntArrayInNames = {"int array count", "int array[0]",
                                                             "int array[1]"};

namespace {

// The sibling entry points expect the same values but use different names, so the error message
// tells which of them failed.
constexpr MarshalTestIntPairNames kIntArrayInBNames = {"int array (b) count", "int array (b)[0]",
                                                       "int array (b)[1]"};
constexpr MarshalTestIntPairNames kIntArrayIn2Names = {"int array 2 count", "int array 2[0]",
                                                       "int array 2[1]"};
constexpr MarshalTestIntPairNames kIntArrayIn2BNames = {"int array 2 (b) count", "int array 2 (b)[0]",
                                                        "int array 2 (b)[1]"};
// Takes the check name and then the pointer, in that order. Both pointer checks for null arrays
// use it.
constexpr char kPointerMismatchFormat[] = "%s: expected a null pointer but got %p";

// Checks one value and raises at once on a mismatch.
void Check(const char* name, int32_t expected, int32_t actual) {
    // Each call starts with an empty record, and a raise leaves the caller too, so in a sequence
    // of checks the first mismatch is the one reported.
    ScriptErrorRecord error{};
    MarshalTest_CheckInt(name, expected, actual, &error);
    MarshalTest_RaiseIfPending(error);
}

// Element i widened to i32 (sign or zero extension by the element type).
template <class T>
void CheckElements(const char* countName, const char* elementName, const ScriptArrayRecord* record,
                   std::initializer_list<int32_t> expected) {
    // Needed although the comparison honors the switch itself: with checks off, a wrong length
    // would not raise, and the loop would read past a short array.
    if (marshalTestChecksDisabled) return;
    // With six values expected and a length of 2, this raises before data[2] is touched. A longer
    // array is refused as well.
    Check(countName, static_cast<int32_t>(expected.size()), record->length);
    const T* data = static_cast<const T*>(record->data);
    int32_t i = 0;
    // The element type decides the widening: the bits 0xFFFF become -1 as int16_t but 65535 as
    // uint16_t. All elements share one name, so the message does not give the index.
    for (int32_t value : expected) Check(elementName, value, static_cast<int32_t>(data[i++]));
}

// Expects 1, 1, 0, 1 under a single name. The bytes between number and first are not compared.
void CheckFlags(const char* name, const MarshalTestFlags& flags) {
    Check(name, 1, flags.number);
    Check(name, 1, flags.first);
    Check(name, 0, flags.second);
    Check(name, 1, flags.third);
}

// The names are ordered count, b, a, c, matching the order of the loops. One member is checked
// across all three elements before the next, so a wrong b in element 2 is reported ahead of a
// wrong a in element 0.
void CheckSmallStructs(const char* const names[4], const ScriptArrayRecord* record) {
    if (marshalTestChecksDisabled) return;
    Check(names[0], 3, record->length);
    const auto* data = static_cast<const MarshalTestSmallStruct*>(record->data);
    // Read by element, the expected (a, b, c) are (10, 1, 0), (20, 0, 1) and (30, 1, 2).
    const int32_t b[3] = {1, 0, 1}, a[3] = {10, 20, 30}, c[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) Check(names[1], b[i], data[i].b);
    for (int i = 0; i < 3; ++i) Check(names[2], a[i], data[i].a);
    for (int i = 0; i < 3; ++i) Check(names[3], c[i], data[i].c);
}

void CheckPair(const MarshalTestIntPairNames& names, const ScriptArrayRecord* record, int32_t first,
               int32_t second) {
    const int32_t expected[2] = {first, second};
    MarshalTest_CheckIntElements(names, static_cast<const int32_t*>(record->data), record->length, expected,
                                 2);
}

}  // namespace

void MarshalTest_CheckIntElements(const MarshalTestIntPairNames& names, const int32_t* data, int32_t length,
                                  const int32_t* expected, int32_t expectedCount) {
    // Same reason as in the other helpers: the loop relies on the length check having raised for a
    // short array.
    if (marshalTestChecksDisabled) return;
    Check(names.count, expectedCount, length);
    // Runs to the expected count, which equals the length by now. Elements after the first all use
    // the second name.
    for (int32_t i = 0; i < expectedCount; ++i)
        Check(i == 0 ? names.first : names.second, expected[i], data[i]);
}

void MarshalTest_FlagsIn(const MarshalTestFlags* flags) {
    if (!marshalTestChecksDisabled) CheckFlags("flags", *flags);
}

// The length is capped at 2 for the count check: an array of 5 passes as 2 and its first two
// elements are checked, while an array of 1 is reported as 1.
void MarshalTest_FlagsArrayIn(const ScriptArrayRecord* record) {
    if (marshalTestChecksDisabled) return;
    // Both elements are read; a shorter array is refused before any read.
    Check("flags array count", 2, record->length < 2 ? record->length : 2);
    // Viewed as opaque 16-byte records, the size asserted for MarshalTestFlags, and then
    // reinterpreted as flags. The view uses the caller's storage directly.
    LabeledArray<OpaqueRecord<16>> view;
    const ScriptArraySpan span{record->data, record->length};
    LabeledArray_InitView(&span, &view);
    const auto* flags = reinterpret_cast<const MarshalTestFlags*>(view.data);
    // Collected instead of raised at once, so that the view is still freed before the error leaves
    // the function.
    ScriptErrorRecord error{};
    const char* names[2] = {"flags[0]", "flags[1]"};
    // Both loops stop once an error is pending; otherwise a later mismatch would overwrite the
    // first one.
    for (int e = 0; e < 2 && !ScriptError_IsPending(error); ++e) {
        const int32_t expected[4] = {1, 1, 0, 1};
        const int32_t actual[4] = {flags[e].number, flags[e].first, flags[e].second, flags[e].third};
        for (int i = 0; i < 4 && !ScriptError_IsPending(error); ++i)
            MarshalTest_CheckInt(names[e], expected[i], actual[i], &error);
    }
    LabeledArray_Free(view);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_IntArrayIn(const ScriptArrayRecord* record) {
    CheckPair(kMarshalTestIntArrayInNames, record, 19, 23);
}
void MarshalTest_IntArrayIn_b(const ScriptArrayRecord* record) {
    CheckPair(kIntArrayInBNames, record, 19, 23);
}
// Uses a different pair from the first two entry points, 32 and 44 instead of 19 and 23.
void MarshalTest_IntArrayIn2(const ScriptArrayRecord* record) {
    CheckPair(kIntArrayIn2Names, record, 32, 44);
}
void MarshalTest_IntArrayIn2_b(const ScriptArrayRecord* record) {
    CheckPair(kIntArrayIn2BNames, record, 32, 44);
}

void MarshalTest_IntSequenceIn(const ScriptArrayRecord* record) {
    CheckElements<int32_t>("int sequence count", "int sequence", record, {1, 2, 3, 4, 5, 6});
}
void MarshalTest_IntTripleIn(const ScriptArrayRecord* record) {
    CheckElements<int32_t>("int triple count", "int triple", record, {0, 1, 2});
}
void MarshalTest_ShortArrayIn(const ScriptArrayRecord* record) {
    CheckElements<int16_t>("short array count", "short array", record, {10, 20, 30, 40, 50});
}
void MarshalTest_UShortArrayIn(const ScriptArrayRecord* record) {
    CheckElements<uint16_t>("ushort array count", "ushort array", record, {10, 20, 30});
}
// Booleans are read as single bytes and compared by value, so true must arrive as exactly 1; a
// byte of 2 would fail.
void MarshalTest_BoolArrayIn(const ScriptArrayRecord* record) {
    CheckElements<uint8_t>("bool array count", "bool array", record, {1, 0, 1});
}

void MarshalTest_SmallStructArrayIn(const ScriptArrayRecord* record) {
    static const char* const names[4] = {"small structs count", "small structs b", "small structs a",
                                         "small structs c"};
    CheckSmallStructs(names, record);
}
void MarshalTest_SmallStructArrayIn_b(const ScriptArrayRecord* record) {
    static const char* const names[4] = {"small structs (b) count", "small structs (b) b",
                                         "small structs (b) a", "small structs (b) c"};
    CheckSmallStructs(names, record);
}

void MarshalTest_NullArraysIn(const ScriptArrayRecord* record, const void* const* second) {
    // The pointer checks below build their errors directly, without going through the comparison
    // that honors the switch, so it has to be tested here.
    if (marshalTestChecksDisabled) return;
    Check("null array length", 0, record->length);
    ScriptErrorRecord error{};
    if (record->data != nullptr) {
        Script_MakeArgumentError(&error, kPointerMismatchFormat, "null array data", record->data);
    }
    MarshalTest_RaiseIfPending(error);
    Check("null array length (again)", 0, record->length);
    // The second argument is the address of a pointer-sized word. A null address counts the same
    // as a word holding null, and both pass.
    const void* secondWord = second != nullptr ? *second : nullptr;
    if (secondWord != nullptr)
        Script_MakeArgumentError(&error, kPointerMismatchFormat, "second null array", secondWord);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_LinkedRingIn(const ScriptArrayRecord* record) {
    ScriptErrorRecord error{};
    LabeledArray<MarshalTestRingElement> view;
    LabeledArray_Init(view, kMemoryLabelTemp);
    // Must come before the cast to an unsigned count, where -1 would turn into an enormous number.
    if (record->length < 0) ManagedArray_RaiseBadLength("Ring", record->length, 0);
    // With null data the view stays empty as initialized, and the ring check still runs on it.
    if (record->data != nullptr) {
        view.data = static_cast<MarshalTestRingElement*>(record->data);
        view.count = static_cast<uint64_t>(record->length);
        // The count is shifted up by one bit with the low bit set, so 4 elements give 9.
        view.capacityWord = view.count * 2 + 1;
    }
    // The view points at the record's own storage, so the values and links rewritten by a
    // successful check land in the caller's array.
    MarshalTest_CheckLinkedRing(&view, &error);
    MarshalTest_RaiseIfPending(error);
}

}  // namespace orrery
