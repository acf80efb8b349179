/*
 * Passes integers, a small native counter and texts between scripts and native code, comparing
 * what arrives with fixed values and handing fixed or stored values back. A check collects its
 * error in a local ScriptErrorRecord and raises it at the end through MarshalTest_RaiseIfPending.
 * That raise does not return, so texts are destroyed and write-backs done before it. Incoming
 * texts become ShortString values, and outgoing ones are converted back to UTF-16 spans or script
 * strings. The static int and the current text keep their values between calls, so what a getter
 * returns depends on the last set.
 */
#include "scripting/marshal_test/marshal_test_values.h"

#include <cstdlib>
#include <cstring>

#include "core/memory/memory_label.h"
#include "scripting/managed_strings.h"
#include "scripting/marshal_test/marshal_test_support.h"
#include "scripting/utf16_text.h"

namespace orrery {

int32_t marshalTestStaticInt = 7;
// GetConstQuad copies these out and CheckConstQuad compares against them, so the two agree by
// sharing the table.
const int32_t kMarshalTestConstQuad[4] = {11, 22, 33, 44};

namespace {

// A span argument as a text (label 1): null units or count 0 give an empty text.
void Marshal(ScriptStringArg& arg, Utf16TextSpan* span) {
    // The caller owns arg.text afterwards and has to destroy it.
    ScriptStringArg_Init(&arg, span);
    ScriptStringArg_Marshal(&arg);
}

// Nullable form: false (no text) for null units.
bool MarshalNullable(ScriptStringArg& arg, Utf16TextSpan* span) {
    // Comes before the null test because callers read and destroy arg.text even when the result is
    // false.
    ScriptStringArg_Init(&arg, span);
    if (span == nullptr || span->data == nullptr) return false;
    ScriptStringArg_Marshal(&arg);
    return true;
}

// The string in a managed slot as a label-75 text (empty for null).
void FromSlot(ShortString& text, ScriptObject* const* slot) {
    // Done even for a null slot, so the caller gets a valid empty text to compare and destroy.
    ShortString_InitWithLabel(text, kMarshalTestTextLabel);
    if (slot != nullptr) ShortString_AssignFromScriptString(&text, slot);
}

// The length counts UTF-8 bytes, not UTF-16 units. The previous content of the result is
// overwritten without being released here.
void WriteResult(Utf16TextSpan* result, const char* text, size_t length) {
    Utf16TextSpan produced{};
    Utf16Buffer_FromUtf8(&produced, text, length);
    *result = produced;
}

// Checks a by-reference text and writes it back. With "Ping" expected and assignCurrent set, an
// incoming "Ping" is replaced by the current text, while "Pong" fails the check, is written back
// as it came and then raises.
void CheckSpanRefAndWriteBack(Utf16TextSpan* span, const char* name, const char* expected,
                              bool assignCurrent) {
    ScriptErrorRecord error{};
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, span);
    // A null span, null units or length 0 skips the conversion and leaves the text as Init made
    // it.
    if (span != nullptr && span->data != nullptr && span->length > 0) ScriptStringArg_Marshal(&arg);
    MarshalTest_CheckText(name, expected, ShortString_CStr(arg.text), &error);
    if (!ScriptError_IsPending(error) && assignCurrent) {
        const char* current = MarshalTest_CurrentText();
        ShortString_Assign(arg.text, current, std::strlen(current));
    }
    ScriptStringArg_WriteBack(&arg);  // also the unchanged text before a raise
    ShortString_Destroy(arg.text);
    MarshalTest_RaiseIfPending(error);
}

void StoreNewString(ScriptObject** slot, const ShortString& text) {
    // The string is finished in a local first, then put into the slot by a single
    // ScriptSlot_Store.
    ScriptObject* local = nullptr;
    ShortString_ToScriptString(&local, &text);
    ScriptSlot_Store(slot, local);
}

void CurrentTextCopy(Utf16TextSpan* result, MemoryLabel label) {
    const char* current = MarshalTest_CurrentText();
    ShortString copy;
    ShortString_InitWithLabel(copy, label);
    ShortString_Assign(copy, current, std::strlen(current));
    // The conversion reads the copy's characters, so the copy is destroyed only after it.
    WriteResult(result, ShortString_CStr(copy), ShortString_Size(copy));
    ShortString_Destroy(copy);
}

}  // namespace

void MarshalTest_CheckBoolsAndInt(uint8_t first, uint8_t second, int32_t value) {
    ScriptErrorRecord error{};
    // Any nonzero byte counts as true, so 2 passes as well as 1. Raising after each comparison
    // means the first wrong argument is the one reported.
    MarshalTest_CheckInt("first bool", 1, first != 0 ? 1 : 0, &error);
    MarshalTest_RaiseIfPending(error);
    MarshalTest_CheckInt("second bool", 1, second != 0 ? 1 : 0, &error);
    MarshalTest_RaiseIfPending(error);
    MarshalTest_CheckInt("int after bools", 42, value, &error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckInt42(int32_t value) {
    ScriptErrorRecord error{};
    MarshalTest_CheckInt("int by value", 42, value, &error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_OutInt42(int32_t* out) { *out = 42; }
int32_t MarshalTest_ReturnInt42() { return 42; }

void MarshalTest_CheckIntIn(const int32_t* value) {
    ScriptErrorRecord error{};
    // The switch is tested before the pointer is read, so with checks off the value is not touched
    // at all.
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt("int in", 42, *value, &error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckIntIn2(const int32_t* value) {
    ScriptErrorRecord error{};
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt("int in (second)", 42, *value, &error);
    MarshalTest_RaiseIfPending(error);
}

// The value is doubled before a pending error is raised: 42 becomes 84, and a wrong 41 becomes 82
// and then raises. The multiplication is unsigned, so a large value wraps instead of overflowing a
// signed int. The pointer must be valid even with checks off.
void MarshalTest_DoubleIntRef(int32_t* value) {
    ScriptErrorRecord error{};
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt("int ref", 42, *value, &error);
    *value = static_cast<int32_t>(static_cast<uint32_t>(*value) * 2u);
    MarshalTest_RaiseIfPending(error);
}

// The caller's variable must hold 0 on entry. It is set to 42 before the raise, so a failed check
// changes it too.
void MarshalTest_OutIntFromZero(int32_t* value) {
    ScriptErrorRecord error{};
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt("int out", 0, *value, &error);
    *value = 42;
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_GetStaticInt(int32_t* out) { *out = marshalTestStaticInt; }
void MarshalTest_SetStaticInt(const int32_t* in) { marshalTestStaticInt = *in; }
void MarshalTest_GetConstQuad(int32_t* out) {
    // Copies all four ints, so out needs room for 16 bytes.
    std::memcpy(out, kMarshalTestConstQuad, sizeof kMarshalTestConstQuad);
}

void MarshalTest_CheckConstQuad(const int32_t* values) {
    ScriptErrorRecord error{};
    // With checks off the loop body does not run and values is not read. Otherwise the first wrong
    // element raises: {11, 22, 0, 44} stops at index 2.
    for (int i = 0; i < 4 && !marshalTestChecksDisabled; ++i) {
        MarshalTest_CheckInt("const quad", kMarshalTestConstQuad[i], values[i], &error);
        MarshalTest_RaiseIfPending(error);
    }
}

MarshalTestCounter* MarshalTest_NewCounter() {
    auto* counter = static_cast<MarshalTestCounter*>(
        MemoryLabel_TryAllocate(sizeof(MarshalTestCounter), alignof(MarshalTestCounter),
                             kMarshalTestCounterLabel, __FILE__, __LINE__));
    // A failed allocation is returned as null. The starting value 1 is the one CheckCounter
    // expects.
    if (counter != nullptr) counter->value = 1;
    return counter;
}

int32_t MarshalTest_CounterAdd(MarshalTestCounter* counter, int32_t addend) {
    // Returns the sum and leaves the counter unchanged. Adding as unsigned makes the sum wrap: 1
    // plus 2147483647 gives -2147483648. The counter must not be null.
    return static_cast<int32_t>(static_cast<uint32_t>(counter->value) + static_cast<uint32_t>(addend));
}

void MarshalTest_CheckCounter(MarshalTestCounter* counter) {
    ScriptErrorRecord error{};
    MarshalTest_CheckNotNull("counter", counter, &error);
    // Raised before the value is read, so a null counter ends here. With checks off both tests are
    // skipped and null passes.
    MarshalTest_RaiseIfPending(error);
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt("counter value", 1, counter->value, &error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_DeleteCounter(MarshalTestCounter* counter) {
    // Null is accepted. The label has to be the one NewCounter allocated with.
    if (counter != nullptr) MemoryLabel_Release(counter, kMarshalTestCounterLabel, __FILE__, __LINE__);
}

void MarshalTest_CheckReferenceTextSpan(Utf16TextSpan* text) {
    ScriptErrorRecord error{};
    // Gives the check the span itself, without first converting it to a ShortString.
    MarshalTest_CheckScriptString(nullptr, kMarshalTestReferenceText, &text, &error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckReferenceText(Utf16TextSpan* text) {
    ScriptErrorRecord error{};
    ScriptStringArg arg;
    Marshal(arg, text);
    MarshalTest_CheckText("reference text", kMarshalTestReferenceText, ShortString_CStr(arg.text), &error);
    ShortString_Destroy(arg.text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckReferenceTextNullable(Utf16TextSpan* text) {
    ScriptErrorRecord error{};
    ScriptStringArg arg;
    // An absent text compares as the empty one.
    MarshalNullable(arg, text);
    MarshalTest_CheckText("nullable reference text", kMarshalTestReferenceText, ShortString_CStr(arg.text),
                          &error);
    ShortString_Destroy(arg.text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckNullTextSpan(Utf16TextSpan* text) {
    ScriptErrorRecord error{};
    // Only the units pointer decides: a span with non-null units and length 0 is an error, since
    // empty is not null. The 1 is just a nonzero value that makes CheckNull record its error.
    if (!marshalTestChecksDisabled && text != nullptr && text->data != nullptr) {
        MarshalTest_CheckNull("null text span", 1, &error);
    }
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckNullText(Utf16TextSpan* text) {
    ScriptErrorRecord error{};
    ScriptStringArg arg;
    const bool present = MarshalNullable(arg, text);
    if (present) MarshalTest_CheckNull("null text", 1, &error);
    ShortString_Destroy(arg.text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckEmptyText(Utf16TextSpan* text) {
    ScriptErrorRecord error{};
    ScriptStringArg arg;
    MarshalNullable(arg, text);  // an absent text passes as empty
    MarshalTest_CheckText("empty text", "", ShortString_CStr(arg.text), &error);
    ShortString_Destroy(arg.text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_CheckReferenceScriptString(ScriptObject** slot) {
    ScriptErrorRecord error{};
    ShortString text;
    // A null slot or a null string arrives as the empty text, which does not match the reference
    // text.
    FromSlot(text, slot);
    MarshalTest_CheckText("reference string", kMarshalTestReferenceText, ShortString_CStr(text), &error);
    ShortString_Destroy(text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_RefTextSpan(Utf16TextSpan* text) {
    CheckSpanRefAndWriteBack(text, "ref text span", kMarshalTestReferenceText, true);
}
void MarshalTest_OutTextSpan(Utf16TextSpan* text) {
    // The text must come in empty; the current text then goes out in its place.
    CheckSpanRefAndWriteBack(text, "out text span", "", true);
}
void MarshalTest_CheckEmptyTextSpanRef(Utf16TextSpan* text) {
    // Nothing is assigned here, so the text goes back as it came.
    CheckSpanRefAndWriteBack(text, "empty text span ref", "", false);
}

void MarshalTest_EchoRefText(ScriptObject** slot, Utf16TextSpan* result) {
    ShortString text;
    FromSlot(text, slot);
    ShortString copy;
    ShortString_CopyConstruct(copy, text);
    WriteResult(result, ShortString_CStr(copy), ShortString_Size(copy));
    ShortString_Destroy(copy);
    // The slot receives a string newly made from the text, not the object it held before.
    if (slot != nullptr) StoreNewString(slot, text);
    ShortString_Destroy(text);
}

void MarshalTest_AssignRefText(ScriptObject** slot, Utf16TextSpan* text) {
    ShortString current;
    FromSlot(current, slot);
    ScriptStringArg arg;
    Marshal(arg, text);
    // The text loaded from the slot is replaced completely, so null units or length 0 store an
    // empty text. With a null slot the text is still converted, but nothing is stored.
    ShortString_CopyFrom(current, arg.text);
    if (slot != nullptr) ShortString_StoreAsScriptString(slot, &current);
    ShortString_Destroy(arg.text);
    ShortString_Destroy(current);
}

// Copies the text into a malloc block, because it must outlive this call and the ShortString
// values here are destroyed at the end.
void MarshalTest_SetCurrentText(Utf16TextSpan* text) {
    ScriptStringArg arg;
    Marshal(arg, text);
    ShortString copy;
    ShortString_CopyConstructWithLabel(copy, arg.text, arg.text.label);
    const size_t length = ShortString_Size(copy);
    // A failed allocation keeps the previous text.
    auto* block = static_cast<char*>(std::malloc(length + 1));
    if (block != nullptr) {
        std::memcpy(block, ShortString_CStr(copy), length);
        block[length] = '\0';
        // The old block goes only once the new one is filled. The pointer must be null or come
        // from malloc, as it is passed to free.
        std::free(const_cast<char*>(marshalTestCurrentText));
        marshalTestCurrentText = block;
    }
    ShortString_Destroy(copy);
    ShortString_Destroy(arg.text);
}

void MarshalTest_GetCurrentText(Utf16TextSpan* result) {
    const char* current = MarshalTest_CurrentText();
    WriteResult(result, current, std::strlen(current));
}
void MarshalTest_GetCurrentTextCopy(Utf16TextSpan* result) { CurrentTextCopy(result, kMarshalTestTextLabel); }
void MarshalTest_GetCurrentTextTempCopy(Utf16TextSpan* result) { CurrentTextCopy(result, kMemoryLabelTemp); }

void MarshalTest_RoundTripScriptString(ScriptObject** slot, ScriptObject** out) {
    ScriptErrorRecord error{};
    ShortString text;
    FromSlot(text, slot);
    ShortString result;
    // Has to leave result constructed even when it reports an error, since both paths below
    // destroy it.
    MarshalTest_RoundTripText(&result, &text, &error);
    if (ScriptError_IsPending(error)) {
        ShortString_Destroy(result);
        ShortString_Destroy(text);
        // Does not return for a pending error, so out is left unwritten when the round trip fails.
        MarshalTest_RaiseIfPending(error);
    }
    StoreNewString(out, result);
    ShortString_Destroy(result);
    ShortString_Destroy(text);
}

void MarshalTest_ReturnReferenceScriptString(ScriptObject** out) {
    ShortString text;
    ShortString_InitWithLabel(text, kMarshalTestTextLabel);
    // The 4 is the length of the reference text "Ping" and has to change along with it.
    ShortString_Assign(text, kMarshalTestReferenceText, 4);
    StoreNewString(out, text);
    ShortString_Destroy(text);
}

// Points at the shared EmptyUtf16Text, whereas ReturnEmptyText sends an empty text through the
// UTF-8 conversion.
void MarshalTest_ReturnEmptyTextSpan(Utf16TextSpan* result) { *result = {EmptyUtf16Text, 0}; }
void MarshalTest_ReturnEmptyText(Utf16TextSpan* result) { WriteResult(result, "", 0); }

}  // namespace orrery
