#include "scripting/marshal_test/marshal_test_checks.h"

#include <cstdio>
#include <cstring>

#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {

uint8_t marshalTestChecksDisabled = 0;
const char* marshalTestCurrentText = nullptr;

namespace {

constexpr char kScriptStringCheckName[] = "string argument";
constexpr char kIntArrayFixedCheckName[] = "int array";
constexpr char kIdTextArrayCheckName[] = "id-text array";
constexpr char kRecordArrayCheckName[] = "record array";
constexpr char kRingCountCheckName[] = "ring count";
constexpr char kRoundTripCheckName[] = "round trip";
constexpr char kOutTextCheckName[] = "out text";
constexpr char kRefTextCheckName[] = "ref text";
// Ring element names: a 61-character prefix, the index, then a suffix.
constexpr char kRingElementPrefix[] = "linked ring element whose next pointer must skip one neighbor";
static_assert(sizeof(kRingElementPrefix) - 1 == 61);
constexpr char kRingValueSuffix[] = ".value";
constexpr char kRingNextSuffix[] = ".next";
constexpr char kPairCountSuffix[] = ".count";
constexpr char kPairFirstSuffix[] = ".first";
constexpr char kPairSecondSuffix[] = ".second";
constexpr const char* kSmallStructCheckNames[10] = {"small count", "small[0].b", "small[1].b", "small[2].b",
                                                    "small[0].a",  "small[1].a", "small[2].a", "small[0].c",
                                                    "small[1].c",  "small[2].c"};

bool Pending(const ScriptErrorRecord* error) { return ScriptError_IsPending(*error); }

void Record(ScriptErrorRecord* error, const ScriptErrorRecord& built) { ScriptRefPair_Assign(error, &built); }

// A text of label 75.
void MakeText(ShortString& s, const char* text) {
    ShortString_InitWithLabel(s, kMarshalTestTextLabel);
    ShortString_Assign(s, text, std::strlen(text));
}

// name + suffix as a temporary text (label 75).
void MakeName(ShortString& s, const char* name, const char* suffix) {
    MakeText(s, name);
    ShortString_Append(s, suffix, std::strlen(suffix));
}

// The text of a managed string as a temporary (label 1).
void ManagedToText(ShortString& out, ScriptObject* const* slot) {
    ScriptObject* string = nullptr;
    ManagedRecordField_Load(&string, slot);
    if (string == nullptr) {
        ShortString_InitWithLabel(out, kBindingTempLabel);
        return;
    }
    ScriptString_ToShortString(&out, string);
}

template <class T>
void FormatInto(ShortString* out, const LabeledArray<T>* array, void (*element)(ShortString&, const T&)) {
    ShortString_InitWithLabel(*out, kMarshalTestTextLabel);
    ShortString_Append(*out, "[", 1);
    for (uint64_t i = 0; i < array->count; ++i) {
        if (i != 0) ShortString_Append(*out, ", ", 2);
        element(*out, array->data[i]);
    }
    ShortString_Append(*out, "]", 1);
}

void AppendInt(ShortString& out, const int32_t& value) {
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, kMarshalTestIntFormat, value);
    ShortString_Append(out, buffer, static_cast<size_t>(n));
}
void AppendText(ShortString& out, const ShortString& value) { ShortString_AppendString(out, value); }

template <class T>
void CheckArray(const char* name, const LabeledArray<T>* expected, const LabeledArray<T>* actual,
                ScriptErrorRecord* error, bool (*equal)(const T&, const T&)) {
    if (marshalTestChecksDisabled) return;
    if (expected->count != actual->count) {
        ScriptErrorRecord built{};
        Script_MakeArgumentError(&built, kMarshalTestCountMismatchFormat, name,
                                 static_cast<int32_t>(expected->count), static_cast<int32_t>(actual->count));
        Record(error, built);
        return;
    }
    for (uint64_t i = 0; i < expected->count; ++i) {
        if (equal(expected->data[i], actual->data[i])) continue;
        ShortString expectedText;
        ShortString actualText;
        ScriptString_FormatArray(&expectedText, expected);
        ScriptString_FormatArray(&actualText, actual);
        ScriptErrorRecord built{};
        Script_MakeArgumentError(&built, kMarshalTestTextMismatchFormat, name, ShortString_CStr(expectedText),
                                 ShortString_CStr(actualText));
        Record(error, built);
        ShortString_Destroy(actualText);
        ShortString_Destroy(expectedText);
        return;
    }
}

bool IntEqual(const int32_t& a, const int32_t& b) { return a == b; }
bool TextEqual(const ShortString& a, const ShortString& b) { return ShortString_Equals(a, b); }

template <class T>
void AppendCopy(LabeledArray<T>& array, const T& temporary) {
    if (array.count + 1 > array.Capacity()) LabeledArray_Grow(array);
    LabeledArrayElement_ConstructCopy(array.data + array.count, temporary, array.label);
    ++array.count;
}

// Builds input + suffix with the input's label and copy-assigns it into target.
void SetSuffixed(ShortString* target, const ShortString* input, const char* suffix) {
    ShortString built;
    ShortString_ConcatStringCStr(&built, *input, suffix);
    ShortString_CopyFrom(*target, built);
    ShortString_Destroy(built);
}

}  // namespace

const char* MarshalTest_CurrentText() {
    return marshalTestCurrentText != nullptr ? marshalTestCurrentText : kMarshalTestReferenceText;
}

void MarshalTest_CheckInt(const char* name, int32_t expected, int32_t actual, ScriptErrorRecord* error) {
    if (marshalTestChecksDisabled || expected == actual) return;
    ScriptErrorRecord built{};
    Script_MakeArgumentError(&built, kMarshalTestIntMismatchFormat, name, expected, actual);
    Record(error, built);
}

void MarshalTest_CheckText(const char* name, const char* expected, const char* actual,
                           ScriptErrorRecord* error) {
    if (marshalTestChecksDisabled || std::strcmp(expected, actual) == 0) return;
    ScriptErrorRecord built{};
    Script_MakeArgumentError(&built, kMarshalTestTextMismatchFormat, name, expected, actual);
    Record(error, built);
}

void MarshalTest_CheckScriptString(const char*, const char* expected, Utf16TextSpan* const* argument,
                                   ScriptErrorRecord* error) {
    if (marshalTestChecksDisabled) return;
    const Utf16TextSpan* span = argument != nullptr ? *argument : nullptr;
    ShortString text;
    if (span == nullptr || span->data == nullptr || span->length <= 0) {
        ShortString_InitWithLabel(text, kBindingTempLabel);
    } else {
        Utf16ToShortString(&text, span->data, span->length);
    }
    MarshalTest_CheckText(kScriptStringCheckName, expected, ShortString_CStr(text), error);
    ShortString_Destroy(text);
}

void ScriptString_FormatArray(ShortString* out, const LabeledArray<int32_t>* array) {
    FormatInto(out, array, &AppendInt);
}
void ScriptString_FormatArray(ShortString* out, const LabeledArray<ShortString>* array) {
    FormatInto(out, array, &AppendText);
}

void MarshalTest_CheckIntArray(const char* name, const LabeledArray<int32_t>* expected,
                               const LabeledArray<int32_t>* actual, ScriptErrorRecord* error) {
    CheckArray(name, expected, actual, error, &IntEqual);
}

void MarshalTest_CheckIntArrayFixed(const char*, const LabeledArray<int32_t>* expected,
                                    const LabeledArray<int32_t>* actual, ScriptErrorRecord* error) {
    CheckArray(kIntArrayFixedCheckName, expected, actual, error, &IntEqual);
}

void MarshalTest_CheckTextArray(const char* name, const LabeledArray<ShortString>* expected,
                                const LabeledArray<ShortString>* actual, ScriptErrorRecord* error) {
    CheckArray(name, expected, actual, error, &TextEqual);
}

void MarshalTest_CheckIntArrayOneTwo(LabeledArray<int32_t>* array, ScriptErrorRecord* error) {
    LabeledArray<int32_t> expected;
    LabeledArray_Init(expected, kMarshalTestExpectedLabel);
    LabeledArray_PushBack(expected, 1);
    LabeledArray_PushBack(expected, 2);
    MarshalTest_CheckIntArrayFixed(nullptr, &expected, array, error);
    LabeledArray_FreeAndReset(expected);
    LabeledArray_Free(*array);
}

void MarshalTest_CheckIdTextArray(const LabeledArray<MarshalTestIdText>* array, ScriptErrorRecord* error) {
    const char* name = kIdTextArrayCheckName;
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt(name, 2, static_cast<int32_t>(array->count), error);
    if (Pending(error)) return;
    const struct {
        const char* text;
        int32_t id;
    } expected[2] = {{kMarshalTestTextC, 42}, {kMarshalTestTextD, 43}};
    // With the checks off the count is not checked, but only elements the
    // array holds are read.
    for (size_t i = 0; i < 2 && i < array->count; ++i) {
        if (!marshalTestChecksDisabled)
            MarshalTest_CheckText(name, expected[i].text, ShortString_CStr(array->data[i].text), error);
        if (Pending(error)) return;
        if (!marshalTestChecksDisabled) MarshalTest_CheckInt(name, expected[i].id, array->data[i].id, error);
        if (Pending(error)) return;
    }
}

void MarshalTest_CheckRecordArray(const LabeledArray<MarshalTestRecord>* array, ScriptErrorRecord* error) {
    const char* name = kRecordArrayCheckName;
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt(name, 2, static_cast<int32_t>(array->count), error);
    if (Pending(error)) return;
    const struct {
        const char* text;
        int32_t number;
        int32_t value;
    } expected[2] = {{kMarshalTestTextA, 1, 2}, {kMarshalTestTextB, 2, 3}};
    for (size_t i = 0; i < 2 && i < array->count; ++i) {
        const MarshalTestRecord& element = array->data[i];
        if (!marshalTestChecksDisabled)
            MarshalTest_CheckText(name, expected[i].text, ShortString_CStr(element.text), error);
        if (Pending(error)) return;
        if (!marshalTestChecksDisabled) MarshalTest_CheckInt(name, expected[i].number, element.number, error);
        if (Pending(error)) return;
        if (!marshalTestChecksDisabled)
            MarshalTest_CheckInt(name, expected[i].value, static_cast<int32_t>(element.value), error);
        if (Pending(error)) return;
    }
}

void MarshalTest_CheckLinkedRing(LabeledArray<MarshalTestRingElement>* ring, ScriptErrorRecord* error) {
    MarshalTest_CheckInt(kRingCountCheckName, 4, static_cast<int32_t>(ring->count), error);
    if (Pending(error)) return;
    // Checks off skip the count check; the rewrite still needs four elements.
    if (ring->count != 4) return;
    if (!marshalTestChecksDisabled) {
        for (int32_t i = 0; i < 4; ++i) {
            ShortString elementName;
            ShortString_InitWithLabel(elementName, kMarshalTestTextLabel);
            ShortString_Assign(elementName, kRingElementPrefix, sizeof(kRingElementPrefix) - 1);
            AppendInt(elementName, i);
            ShortString checkName;
            MakeName(checkName, ShortString_CStr(elementName), kRingValueSuffix);
            MarshalTest_CheckInt(ShortString_CStr(checkName), i, ring->data[i].value, error);
            ShortString_Destroy(checkName);
            if (!Pending(error)) {
                MakeName(checkName, ShortString_CStr(elementName), kRingNextSuffix);
                if (ring->data[i].next != &ring->data[(i + 2) % 4])
                    MarshalTest_CheckInt(ShortString_CStr(checkName), 1, 0, error);
                ShortString_Destroy(checkName);
            }
            ShortString_Destroy(elementName);
            if (Pending(error)) return;
        }
    }
    for (int32_t i = 0; i < 4; ++i) ring->data[i] = {10 + i, &ring->data[i]};
}

void MarshalTest_CheckIntPair(ShortStringView prefix, const LabeledArray<int32_t>* array,
                              ScriptErrorRecord* error) {
    const char* suffixes[3] = {kPairCountSuffix, kPairFirstSuffix, kPairSecondSuffix};
    const int32_t expected[3] = {2, 19, 23};
    for (int step = 0; step < 3; ++step) {
        if (marshalTestChecksDisabled) continue;
        ShortString name;
        ShortString_InitWithLabel(name, kBindingTempLabel);
        ShortString_ConcatViewAndSuffix(name, prefix, suffixes[step]);
        const int32_t actual = step == 0 ? static_cast<int32_t>(array->count) : array->data[step - 1];
        MarshalTest_CheckInt(ShortString_CStr(name), expected[step], actual, error);
        ShortString_Destroy(name);
        if (Pending(error)) return;
    }
}

void MarshalTest_CheckAndGrowSmallStructs(LabeledArray<MarshalTestSmallStruct>* array,
                                          ScriptErrorRecord* error) {
    if (!marshalTestChecksDisabled) {
        MarshalTest_CheckInt(kSmallStructCheckNames[0], 3, static_cast<int32_t>(array->count), error);
        if (Pending(error)) return;
        const int32_t b[3] = {1, 0, 1};
        const int32_t a[3] = {10, 20, 30};
        for (int i = 0; i < 3; ++i) {
            MarshalTest_CheckInt(kSmallStructCheckNames[1 + i], b[i], array->data[i].b, error);
            if (Pending(error)) return;
        }
        for (int i = 0; i < 3; ++i) {
            MarshalTest_CheckInt(kSmallStructCheckNames[4 + i], a[i], array->data[i].a, error);
            if (Pending(error)) return;
        }
        for (int i = 0; i < 3; ++i) {
            MarshalTest_CheckInt(kSmallStructCheckNames[7 + i], i, array->data[i].c, error);
            if (Pending(error)) return;
        }
    }
    if (Pending(error)) return;
    if (array->Capacity() < 5) LabeledArray_Reserve(*array, 5, true);
    const uint64_t kept = array->count;
    array->count = 5;
    const MarshalTestSmallStruct grown[4] = {{40, 1, 0, 2}, {50, 0, 0, 1}, {60, 0, 0, 0}, {70, 1, 0, 1}};
    if (kept == 0) array->data[0] = {};  // element 0 is kept as it was; a new one starts zeroed
    for (int i = 0; i < 4; ++i) array->data[1 + i] = grown[i];
}

void MarshalTest_SetFieldByName(const char* name, ScriptObject* object, ScriptErrorRecord* error) {
    if (object == nullptr) {
        ScriptErrorRecord built{};
        Script_MakeArgumentError(&built, kMarshalTestNullArgumentFormat, name);
        Record(error, built);
        return;
    }
    ScriptField* field =
        ScriptRuntimeApi_FindField(ScriptRuntimeApi_ObjectClass(object), kMarshalTestFieldName);
    if (field == nullptr) {
        ScriptErrorRecord built{};
        Script_MakeArgumentError(&built, kMarshalTestMissingFieldFormat, name);
        Record(error, built);
        return;
    }
    const int32_t value = kMarshalTestFieldValue;
    std::memcpy(reinterpret_cast<char*>(object) + ScriptRuntimeApi_FieldOffset(field), &value, sizeof value);
}

void MarshalTest_ExpectedTextArray(LabeledArray<ShortString>* out) {
    LabeledArray_Init(*out, kMarshalTestExpectedLabel);
    for (const char* text : {kMarshalTestTextE, kMarshalTestTextF})
        ShortStringArray_EmplaceBackCStr(*out, &text);
}

void MarshalTest_ExpectedRecordArray(LabeledArray<MarshalTestRecord>* out) {
    LabeledArray_Init(*out, kMarshalTestExpectedLabel);
    const struct {
        const char* text;
        int32_t number;
        float value;
    } values[2] = {{kMarshalTestTextA, 1, 2.0f}, {kMarshalTestTextB, 2, 3.0f}};
    for (const auto& v : values) {
        MarshalTestRecord temporary{};
        MakeText(temporary.text, v.text);
        temporary.number = v.number;
        temporary.value = v.value;
        AppendCopy(*out, temporary);
        ShortString_Destroy(temporary.text);
    }
}

void MarshalTest_ExpectedIdText(MarshalTestIdText* out) {
    out->id = 42;
    MakeText(out->text, kMarshalTestTextC);
}

void MarshalTest_ExpectedIdTextArray(LabeledArray<MarshalTestIdText>* out) {
    LabeledArray_Init(*out, kMarshalTestExpectedLabel);
    const struct {
        int32_t id;
        const char* text;
    } values[2] = {{42, kMarshalTestTextC}, {43, kMarshalTestTextD}};
    for (const auto& v : values) {
        MarshalTestIdText temporary{};
        temporary.id = v.id;
        MakeText(temporary.text, v.text);
        AppendCopy(*out, temporary);
        ShortString_Destroy(temporary.text);
    }
}

ShortString* MarshalTest_RoundTripText(ShortString* out, const ShortString* input, ScriptErrorRecord* error) {
    ScriptObject* slot = nullptr;
    ShortString_ToScriptString(&slot, input);
    if (!marshalTestChecksDisabled) {
        ShortString back;
        ManagedToText(back, &slot);
        MarshalTest_CheckText(kRoundTripCheckName, kMarshalTestReferenceText, ShortString_CStr(back), error);
        ShortString_Destroy(back);
    }
    ShortString current;
    MakeText(current, MarshalTest_CurrentText());
    ShortString_ToScriptString(&slot, &current);
    ShortString_Destroy(current);
    ShortString result;
    ManagedToText(result, &slot);
    ShortString_InitWithLabel(*out, kMarshalTestTextLabel);
    ShortString_CopyFrom(*out, result);
    ShortString_Destroy(result);
    return out;
}

void MarshalTest_OutText(ShortString* target, const ShortString* input, ScriptErrorRecord* error) {
    MarshalTest_CheckText(kOutTextCheckName, "", ShortString_CStr(*target), error);
    SetSuffixed(target, input, "_out");
}

void MarshalTest_RefText(ShortString* target, const ShortString* input, ScriptErrorRecord* error) {
    MarshalTest_CheckText(kRefTextCheckName, ShortString_CStr(*input), ShortString_CStr(*target), error);
    SetSuffixed(target, input, "_ref");
}

ShortString* MarshalTest_ReturnText(ShortString* out, const ShortString* input) {
    return ShortString_ConcatStringCStr(out, *input, "_ret");
}

ShortString* ShortString_FromIntText(ShortString* out, const int32_t* value) {
    char buffer[1024];
    const int n = std::snprintf(buffer, sizeof buffer, kMarshalTestIntFormat, *value);
    ShortString_InitWithLabel(*out, kMarshalTestTextLabel);
    ShortString_Assign(*out, buffer, static_cast<size_t>(n));
    return out;
}

void ShortString_StoreAsScriptString(ScriptObject** slot, const ShortString* text) {
    ScriptObject* local = nullptr;
    ShortString_ToScriptString(&local, text);
    ScriptSlot_Store(slot, local);
}

void NativeObject_StoreWrapper(ScriptObject** slot, EngineObject* const* object) {
    ScriptObject* local = nullptr;
    NativeToManagedObject(&local, *object);
    ScriptSlot_Store(slot, local);
}

void MarshalTestRecord_ToManaged(MarshalTestManagedRecord* managed, const MarshalTestRecord* record) {
    ShortString_StoreAsScriptString(&managed->text, &record->text);
    managed->number = record->number;
    managed->value = record->value;
}

void MarshalTestIdText_Destroy(MarshalTestIdText* value) { ShortString_Destroy(value->text); }
void MarshalTestTextArray_Destroy(LabeledArray<ShortString>* array) { OwningArray_Destroy(*array); }
void MarshalTestArray_Free(LabeledArray<int32_t>* array) { LabeledArray_Free(*array); }
void MarshalTestArray_DestroyTexts(LabeledArray<ShortString>* array) { OwningArray_Destroy(*array); }

void LabeledArray_InitView72(const ScriptArraySpan* span, LabeledArray<Record72>* target) {
    LabeledArray_InitView(span, target);
}
void LabeledArray_InitView2(const ScriptArraySpan* span, LabeledArray<uint16_t>* target) {
    LabeledArray_InitView(span, target);
}
void LabeledArray_AssignView72(LabeledArray<Record72>* target, Record72* begin, Record72* end) {
    LabeledArray_AssignView(*target, begin, end);
}

}  // namespace orrery
