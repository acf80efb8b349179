/*
 * Builds script errors of several kinds and raises them from functions with different signatures.
 * Each function follows one path: convert the incoming UTF-16 arguments to native text, build the
 * error in a local ScriptErrorRecord, and hand it to MarshalTest_RaiseIfPending. A raise leaves
 * the function, so converted texts are destroyed explicitly before it. The variants that take a
 * message template and a text argument share one helper and differ in the builder they pass to it.
 */
#include "scripting/marshal_test/marshal_test_errors.h"

#include "services/jobs/thread_job_word.h"
#include "scripting/managed_strings.h"
#include "scripting/marshal_test/marshal_test_support.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// Initialization ties the argument to the span and the second call does the conversion, so the
// order is fixed. Afterwards arg.text holds the native text, which the caller must release with
// ShortString_Destroy.
void Marshal(ScriptStringArg& arg, Utf16TextSpan* span) {
    ScriptStringArg_Init(&arg, span);
    ScriptStringArg_Marshal(&arg);
}

// Builds the error in a separate record and then assigns it to the caller's. The fixed message
// serves as the template, with an empty argument. Nothing is raised here, so callers can still
// clean up or write outputs first.
void RecordNullReference(ScriptErrorRecord* error) {
    ScriptErrorRecord built{};
    Script_MakeNullReferenceError(&built, kMarshalTestNullReferenceMessage, "");
    ScriptRefPair_Assign(error, &built);
}

using TemplateBuilder = ScriptError* (*)(ScriptError*, const char*, const char*);

// Second argument first, then the template; both are destroyed before the raise.
void ThrowFromTemplate(Utf16TextSpan* messageTemplate, Utf16TextSpan* argument, TemplateBuilder build) {
    ScriptErrorRecord error{};
    ScriptStringArg argumentArg;
    Marshal(argumentArg, argument);
    ScriptStringArg templateArg;
    Marshal(templateArg, messageTemplate);
    ScriptErrorRecord built{};
    // The builder reads both converted texts through raw pointers, so neither may be destroyed
    // before it returns.
    build(&built, ShortString_CStr(templateArg.text), ShortString_CStr(argumentArg.text));
    ScriptRefPair_Assign(&error, &built);
    ShortString_Destroy(templateArg.text);
    ShortString_Destroy(argumentArg.text);
    MarshalTest_RaiseIfPending(error);
}

}  // namespace

void MarshalTest_ThrowNullReference() {
    ScriptErrorRecord error{};
    RecordNullReference(&error);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_ThrowNullReferenceWithString(Utf16TextSpan* text) {
    ScriptErrorRecord error{};
    ScriptStringArg arg;
    // The text plays no part in the message. It is converted so that the raise happens in a call
    // that also holds a marshalled argument.
    Marshal(arg, text);
    RecordNullReference(&error);
    ShortString_Destroy(arg.text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_ThrowNullReferenceWithOutInt(int32_t* out) {
    ScriptErrorRecord error{};
    RecordNullReference(&error);
    // Written before the raise, so the caller finds 0 in its variable even though the call ends in
    // an error. A null pointer is skipped.
    if (out != nullptr) *out = 0;
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_ThrowNullReferenceWithOutString(ScriptObject** out) {
    ScriptErrorRecord error{};
    RecordNullReference(&error);
    MarshalTest_RaiseIfPending(error);
    ShortString empty;
    ShortString_InitWithLabel(empty, kMarshalTestTextLabel);
    ScriptObject* local = nullptr;
    ShortString_ToScriptString(&local, &empty);
    if (out != nullptr) ScriptSlot_Store(out, local);
    ShortString_Destroy(empty);
}

void MarshalTest_ThrowNullReferenceReturningString(Utf16TextSpan* result) {
    ScriptErrorRecord error{};
    RecordNullReference(&error);
    ShortString empty;
    ShortString_InitWithLabel(empty, kMarshalTestTextLabel);
    Utf16TextSpan produced{};
    Utf16Buffer_FromUtf8(&produced, ShortString_CStr(empty),
                         0);  // the shared empty constant: nothing to free
    // Released ahead of the raise, like the converted texts elsewhere.
    ShortString_Destroy(empty);
    MarshalTest_RaiseIfPending(error);
    if (result != nullptr) *result = produced;
}

void MarshalTest_ThrowNullReferenceMessage(Utf16TextSpan* messageTemplate, Utf16TextSpan* argument) {
    // The lambda has the exact TemplateBuilder signature and captures nothing, so it converts to
    // the plain function pointer the helper takes.
    ThrowFromTemplate(messageTemplate, argument, [](ScriptError* out, const char* t, const char* a) {
        return Script_MakeNullReferenceError(out, t, a);
    });
}

void MarshalTest_ThrowArgument(Utf16TextSpan* messageTemplate, Utf16TextSpan* argument) {
    ThrowFromTemplate(messageTemplate, argument, &Script_MakeArgumentErrorFromTemplate);
}

void MarshalTest_ThrowException(Utf16TextSpan* messageTemplate, Utf16TextSpan* argument) {
    ThrowFromTemplate(messageTemplate, argument, &Script_MakeExceptionFromTemplate);
}

// Doesn't use the shared helper, because the argument is an integer that needs no conversion; the
// template is the one text to convert and destroy.
void MarshalTest_ThrowOutOfRange(Utf16TextSpan* messageTemplate, int32_t argument) {
    ScriptErrorRecord error{};
    ScriptStringArg templateArg;
    Marshal(templateArg, messageTemplate);
    ScriptErrorRecord built{};
    Script_MakeOutOfRangeError(&built, ShortString_CStr(templateArg.text), argument);
    ScriptRefPair_Assign(&error, &built);
    ShortString_Destroy(templateArg.text);
    MarshalTest_RaiseIfPending(error);
}

void MarshalTest_ThrowArgumentNull(Utf16TextSpan* parameterName) {
    ScriptErrorRecord error{};
    ScriptStringArg nameArg;
    Marshal(nameArg, parameterName);
    // The thread's job word decides how the error is made. With the bit clear, the runtime creates
    // a managed exception. With it set, no managed object is made here and a native error is built
    // from text pieces: the prefix ends in an opening quote and the suffix begins with the closing
    // one, so "path" between them reads "Value cannot be null. (Parameter 'path')".
    if ((ThreadJobWord() & kThreadScriptNoManagedObjects) == 0) {
        ScriptObject* exception = nullptr;
        ScriptSlot_Store(&exception, ScriptRuntimeApi_ArgumentNullException(ShortString_CStr(nameArg.text)));
        // References go into their slots through ScriptSlot_Store, not by plain assignment, both
        // for the local and for the record.
        ScriptSlot_Store(&error.exception, exception);
        error.detail = 0;
    } else {
        Script_MakeNativeArgumentNullError(&error, kMarshalTestArgumentNullPrefix,
                                           kMarshalTestArgumentNullSuffix, ShortString_CStr(nameArg.text));
    }
    // Both branches read the converted name, so it is destroyed after them and still before the
    // raise.
    ShortString_Destroy(nameArg.text);
    MarshalTest_RaiseIfPending(error);
}

}  // namespace orrery
