// What the entry points of the marshalling self-test module share. Scripts
// call those entry points with known values; each one either checks that a
// value arrived intact or hands a known value back, so every way of passing
// a value through the binding layer can be verified from the managed side.
//
// Checks never raise. They fill the caller's ScriptErrorRecord (a later
// failing check overwrites an earlier error); the entry point tests the
// record, destroys what it converted and raises a copy through FatalError.
// While marshalTestChecksDisabled is set every check returns without
// comparing (and without reading what it would compare); conversions,
// write-backs and returned values run as usual.
//
// Labels: texts built here carry 75, arrays of expected values 77, borrowed
// views of caller storage 1. Everything runs on the thread the runtime calls
// the entry point on; the two module globals are not locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_array.h"
#include "scripting/bridge_containers.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr MemoryLabel kMarshalTestTextLabel = 75;
inline constexpr MemoryLabel kMarshalTestExpectedLabel = 77;

// Module switch: zero at start; set by one entry point, never cleared.
extern uint8_t marshalTestChecksDisabled;
// The current text: this text when set, else kMarshalTestReferenceText.
extern const char* marshalTestCurrentText;
const char* MarshalTest_CurrentText();

// Fixture values.
inline constexpr char kMarshalTestReferenceText[] = "Ping";
inline constexpr char kMarshalTestTextA[] = "Alpha";
inline constexpr char kMarshalTestTextB[] = "Bravo";
inline constexpr char kMarshalTestTextC[] = "Cedar";
inline constexpr char kMarshalTestTextD[] = "Dahlia";
inline constexpr char kMarshalTestTextE[] = "Ember";
inline constexpr char kMarshalTestTextF[] = "Fjord";
inline constexpr char kMarshalTestFieldName[] = "intField";
inline constexpr int32_t kMarshalTestFieldValue = 4242;
inline constexpr char kMarshalTestIntFormat[] = "%d";

// Message formats of the module's errors.
inline constexpr char kMarshalTestIntMismatchFormat[] = "%s: expected %d but got %d";
inline constexpr char kMarshalTestTextMismatchFormat[] = "%s: expected \"%s\" but got \"%s\"";
inline constexpr char kMarshalTestCountMismatchFormat[] = "%s: expected %d elements but got %d";
inline constexpr char kMarshalTestNullArgumentFormat[] = "%s: the argument is null";
inline constexpr char kMarshalTestExpectedNullFormat[] = "%s: expected null but got %d";
inline constexpr char kMarshalTestMissingFieldFormat[] = "%s: the object has no such field";

// Shared layouts with the managed side.
struct MarshalTestSmallStruct {
    int16_t a;
    uint8_t b;  // a managed bool; compared as the byte it is
    uint8_t padding;
    int32_t c;
};
static_assert(sizeof(MarshalTestSmallStruct) == 8);
static_assert(offsetof(MarshalTestSmallStruct, b) == 2);
static_assert(offsetof(MarshalTestSmallStruct, c) == 4);

struct MarshalTestRingElement {
    int32_t value;
    MarshalTestRingElement* next;
};
static_assert(sizeof(MarshalTestRingElement) == 16);
static_assert(offsetof(MarshalTestRingElement, next) == 8);

// The managed struct of a MarshalTestRecord.
struct MarshalTestManagedRecord {
    ScriptObject* text;
    int32_t number;
    float value;
};
static_assert(sizeof(MarshalTestManagedRecord) == 16);
static_assert(offsetof(MarshalTestManagedRecord, number) == 8);

using Record72 = OpaqueRecord<72>;

// ---- Check primitives -------------------------------------------------------------

void MarshalTest_CheckInt(const char* name, int32_t expected, int32_t actual, ScriptErrorRecord* error);
// Byte equality up to and including the terminating zero.
void MarshalTest_CheckText(const char* name, const char* expected, const char* actual,
                           ScriptErrorRecord* error);
// The argument's text (null units or count 0: empty) against expected.
void MarshalTest_CheckScriptString(const char* ignored, const char* expected, Utf16TextSpan* const* argument,
                                   ScriptErrorRecord* error);
// Count mismatch, else at the first differing element both arrays as text.
void MarshalTest_CheckIntArray(const char* name, const LabeledArray<int32_t>* expected,
                               const LabeledArray<int32_t>* actual, ScriptErrorRecord* error);
void MarshalTest_CheckIntArrayFixed(const char* ignored, const LabeledArray<int32_t>* expected,
                                    const LabeledArray<int32_t>* actual, ScriptErrorRecord* error);
void MarshalTest_CheckTextArray(const char* name, const LabeledArray<ShortString>* expected,
                                const LabeledArray<ShortString>* actual, ScriptErrorRecord* error);

// "[" then the elements in the integer format separated by ", ", then "]"; label 75.
void ScriptString_FormatArray(ShortString* out, const LabeledArray<int32_t>* array);
void ScriptString_FormatArray(ShortString* out, const LabeledArray<ShortString>* array);

// ---- Composite checks (steps in order; the first recorded error ends them) -----

// [1, 2]; the argument array is freed afterwards (a borrowed view is not).
void MarshalTest_CheckIntArrayOneTwo(LabeledArray<int32_t>* array, ScriptErrorRecord* error);
// [{42, C}, {43, D}].
void MarshalTest_CheckIdTextArray(const LabeledArray<MarshalTestIdText>* array, ScriptErrorRecord* error);
// [{A, 1, 2}, {B, 2, 3}], values truncated toward zero.
void MarshalTest_CheckRecordArray(const LabeledArray<MarshalTestRecord>* array, ScriptErrorRecord* error);
// Four elements, element i = {i, &element[(i + 2) % 4]}; when all pass (or
// checks are off) element i becomes {10 + i, &element[i]}. Only a four-element
// array is ever rewritten.
void MarshalTest_CheckLinkedRing(LabeledArray<MarshalTestRingElement>* ring, ScriptErrorRecord* error);
// [19, 23], check names prefix + suffix.
void MarshalTest_CheckIntPair(ShortStringView prefix, const LabeledArray<int32_t>* array,
                              ScriptErrorRecord* error);
// Three fixed elements; then the array grows to five.
void MarshalTest_CheckAndGrowSmallStructs(LabeledArray<MarshalTestSmallStruct>* array,
                                          ScriptErrorRecord* error);
// Stores 4242 into the object's i32 field named kMarshalTestFieldName; a
// missing field (or a null object) records the error and writes nothing.
void MarshalTest_SetFieldByName(const char* name, ScriptObject* object, ScriptErrorRecord* error);

// ---- Expected values ----------------------------------------------------------------

void MarshalTest_ExpectedTextArray(LabeledArray<ShortString>* out);
void MarshalTest_ExpectedRecordArray(LabeledArray<MarshalTestRecord>* out);
void MarshalTest_ExpectedIdText(MarshalTestIdText* out);
void MarshalTest_ExpectedIdTextArray(LabeledArray<MarshalTestIdText>* out);

// ---- Text round trips -----------------------------------------------------------------

// Input to a managed string and back (checked against the reference text),
// then the current text through the same slot; out (label 75) is that result.
ShortString* MarshalTest_RoundTripText(ShortString* out, const ShortString* input, ScriptErrorRecord* error);
// target must be empty; target := input + "_out" in any case.
void MarshalTest_OutText(ShortString* target, const ShortString* input, ScriptErrorRecord* error);
// target must equal input; target := input + "_ref" in any case.
void MarshalTest_RefText(ShortString* target, const ShortString* input, ScriptErrorRecord* error);
// out (label of input) := input + "_ret".
ShortString* MarshalTest_ReturnText(ShortString* out, const ShortString* input);
// The number in the integer format, label 75.
ShortString* ShortString_FromIntText(ShortString* out, const int32_t* value);

// ---- Stores into managed slots (local slot first, then the target) ------------------

void ShortString_StoreAsScriptString(ScriptObject** slot, const ShortString* text);
void NativeObject_StoreWrapper(ScriptObject** slot, EngineObject* const* object);
void MarshalTestRecord_ToManaged(MarshalTestManagedRecord* managed, const MarshalTestRecord* record);

// ---- Error-exit destroyers ------------------------------------------------------------

void MarshalTestIdText_Destroy(MarshalTestIdText* value);
void MarshalTestTextArray_Destroy(LabeledArray<ShortString>* array);
void MarshalTestArray_Free(LabeledArray<int32_t>* array);
void MarshalTestArray_DestroyTexts(LabeledArray<ShortString>* array);

// ---- Borrowed views -------------------------------------------------------------------

void LabeledArray_InitView72(const ScriptArraySpan* span, LabeledArray<Record72>* target);
void LabeledArray_InitView2(const ScriptArraySpan* span, LabeledArray<uint16_t>* target);
void LabeledArray_AssignView72(LabeledArray<Record72>* target, Record72* begin, Record72* end);

}  // namespace orrery
