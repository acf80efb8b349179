/*
 * Builds the errors that entry points report to scripts, checks managed arguments and raises the
 * result. Most builders finish their message text first and hand it to MakeOfKind, which picks a
 * managed exception or, on a thread that may not create one, a native record behind the detail
 * word. The two words of a ScriptError therefore decide everything later: a non-null exception
 * wins, otherwise a non-zero detail is an owned record. FatalError comes last, turns a record into
 * an exception, and nothing after it in the caller runs.
 */
#include "scripting/script_errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "services/jobs/thread_job_word.h"
#include "services/logging/format_string.h"

namespace orrery {
namespace {

// A null exception leaves both words zero, an error without content, for which FatalError raises
// its general exception. A native record already held by out is overwritten, not freed, so out
// should start empty.
ScriptError* Fill(ScriptError* out, ScriptObject* exception) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, exception);
    ScriptSlot_Store(&out->exception, local);
    out->detail = 0;
    return out;
}

bool ThreadMayCreateManagedObjects() { return (ThreadJobWord() & kThreadScriptNoManagedObjects) == 0; }

// The runtime's exception by error-kind name ("Namespace.Name").
ScriptObject* NewExceptionOfKind(const std::string& kind, const char* message) {
    // The last dot splits the name: "A.B.C" gives namespace "A.B" and class "C", while a kind
    // without a dot is taken to be in System.
    const size_t dot = kind.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string("System") : kind.substr(0, dot);
    const std::string name = dot == std::string::npos ? kind : kind.substr(dot + 1);
    return g_scriptRuntime.ScriptRuntime_NewException(nameSpace.c_str(), name.c_str(), message);
}

// An error of the kind with the message: the managed exception on threads
// that may create one, the native record elsewhere.
ScriptError* MakeOfKind(ScriptError* out, const char* errorKind, const char* message) {
    // The native form keeps only the two texts, so no exception is asked of the runtime until
    // FatalError raises the error.
    if (!ThreadMayCreateManagedObjects()) return Script_MakeNativeError(out, errorKind, message);
    return Fill(out, NewExceptionOfKind(errorKind, message));
}

// Each kind is a full name that NewExceptionOfKind can split at its last dot. A native record
// stores the same string, so both forms lead to the same exception class.
constexpr char kArgumentErrorKind[] = "System.ArgumentException";
constexpr char kArgumentNullErrorKind[] = "System.ArgumentNullException";
constexpr char kNullReferenceErrorKind[] = "System.NullReferenceException";
constexpr char kPlainErrorKind[] = "System.Exception";
constexpr char kOutOfRangeErrorKind[] = "System.ArgumentOutOfRangeException";
constexpr char kIndexErrorKind[] = "System.IndexOutOfRangeException";
constexpr char kUnavailableErrorKind[] = "System.NotSupportedException";
constexpr char kOutOfMemoryErrorKind[] = "System.OutOfMemoryException";
constexpr char kInvalidOperationErrorKind[] = "System.InvalidOperationException";

// Sets the string up under the record's label before the first write, and stores null text as the
// empty string, so strlen never gets null.
void AssignText(ShortString& string, const char* text) {
    ShortString_InitWithLabel(string, kNativeErrorRecordLabel);
    const char* bytes = text != nullptr ? text : "";
    ShortString_Assign(string, bytes, std::strlen(bytes));
}

}  // namespace

ScriptError* Script_MakeNativeError(ScriptError* out, const char* errorKind, const char* message) {
    // The detail word is the only link to this record: it has to end in FatalError or
    // ScriptError_ReleaseNative, or the memory stays allocated.
    void* storage = MemoryLabel_Allocate(sizeof(NativeErrorRecord), alignof(NativeErrorRecord),
                                         kNativeErrorRecordLabel, __FILE__, __LINE__);
    auto* record = new (storage) NativeErrorRecord;
    AssignText(record->message, message);
    AssignText(record->errorKind, errorKind);
    // No managed object may be made here: the reference word is cleared plainly.
    out->exception = nullptr;
    out->detail = reinterpret_cast<uintptr_t>(record);
    return out;
}

const NativeErrorRecord* ScriptError_NativeRecord(const ScriptError& error) {
    // The detail word is read as a pointer only when the exception is null; beside a managed
    // exception it is not a record.
    return error.exception == nullptr ? reinterpret_cast<const NativeErrorRecord*>(error.detail) : nullptr;
}

void ScriptError_ReleaseNative(ScriptError* error) {
    auto* record = const_cast<NativeErrorRecord*>(ScriptError_NativeRecord(*error));
    if (record == nullptr) return;
    // Both strings go before the record that contains them, and the storage goes last, under the
    // label it was allocated with.
    ShortString_Destroy(record->message);
    ShortString_Destroy(record->errorKind);
    record->~NativeErrorRecord();
    MemoryLabel_Release(record, kNativeErrorRecordLabel, __FILE__, __LINE__);
    // With the word cleared, a second call finds no record and returns.
    error->detail = 0;
}

ScriptClass** Script_FindClass(ScriptClass** slot, const char* image, const char* nameSpace,
                               const char* name) {
    *slot = g_scriptRuntime.ScriptRuntime_ClassFromName(image, nameSpace, name);
    return slot;
}

ScriptClass* ManagedClass_Require(const char* image, const char* nameSpace, const char* name) {
    ScriptClass* klass = nullptr;
    Script_FindClass(&klass, image, nameSpace, name);
    if (klass == nullptr) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "Managed class %s.%s is not loaded", nameSpace, name);
        FatalError(&error);
    }
    return klass;
}

ScriptError* Script_MakeNullReferenceError(ScriptError* out, const ScriptArgDescriptor* argument) {
    std::string message = kNullReferenceMessage;
    // A descriptor named "target" gives the standard text followed by " (argument 'target')";
    // without a descriptor, or with a null or empty name, the standard text stands alone.
    if (argument != nullptr && argument->name != nullptr && *argument->name != '\0') {
        message += " (argument '";
        message += argument->name;
        message += "')";
    }
    return MakeOfKind(out, kNullReferenceErrorKind, message.c_str());
}

ScriptError* Script_MakeArgumentError(ScriptError* out, const char* format, ...) {
    std::string message;
    va_list args;
    va_start(args, format);
    // The text is finished before the thread is checked, so the managed and the native form carry
    // the same message.
    FormatStringV(message, format, args);
    va_end(args);
    return MakeOfKind(out, kArgumentErrorKind, message.c_str());
}

ScriptError* Script_MakeExceptionFromMessage(ScriptError* out, const char* message) {
    return MakeOfKind(out, kPlainErrorKind, message);
}

ScriptError* Script_MakeProtectedObjectError(ScriptError* out) {
    return MakeOfKind(out, kPlainErrorKind, kProtectedObjectMessage);
}

ScriptError* Script_MakeArgumentNullError(ScriptError* out, const char* message) {
    return MakeOfKind(out, kArgumentNullErrorKind, message);
}

// Passes the message on unexpanded, so a "%s" in it is not replaced; the overload with a third
// argument is the one that expands a template.
ScriptError* Script_MakeNullReferenceError(ScriptError* out, const char* message) {
    return MakeOfKind(out, kNullReferenceErrorKind, message);
}

ScriptError* Script_MakeIndexOutOfRangeError(ScriptError* out, const char* message, int32_t index,
                                             int32_t bound) {
    std::string text;
    // Message "Bad slot" with index 5 and bound 3 reads "Bad slot (index 5, bound 3)"; a null
    // message leaves only the bracketed part.
    FormatString(text, "%s (index %d, bound %d)", message != nullptr ? message : "", index, bound);
    return MakeOfKind(out, kIndexErrorKind, text.c_str());
}

ScriptError* Script_MakeIndexRangeError(ScriptError* out, int64_t index, int64_t count) {
    std::string text;
    // The casts match %lld, since int64_t is plain long on some platforms.
    FormatString(text, kIndexRangeMessage, static_cast<long long>(index), static_cast<long long>(count));
    return MakeOfKind(out, kIndexErrorKind, text.c_str());
}

ScriptError* Script_MakeIndexRangeError(ScriptError* out, const ScriptArgDescriptor* argument, int32_t index,
                                        int64_t highestValid) {
    std::string text;
    // For a list of three elements highestValid is 2, so index 3 reports "highest valid index 2";
    // an empty list reports -1. Without a name the text says 'index'.
    FormatString(text, "Index %d of '%s' is out of range (highest valid index %lld)", index,
                 argument != nullptr && argument->name != nullptr ? argument->name : "index",
                 static_cast<long long>(highestValid));
    return MakeOfKind(out, kIndexErrorKind, text.c_str());
}

ScriptError* Script_MakeUnavailableError(ScriptError* out, const char* message) {
    return MakeOfKind(out, kUnavailableErrorKind, message);
}

ScriptError* Script_MakeOutOfMemoryError(ScriptError* out, const char* format, ...) {
    std::string asked;
    va_list args;
    va_start(args, format);
    FormatStringV(asked, format, args);
    va_end(args);
    // The caller's format supplies only the end of the sentence: "a word array of %d words" with 5
    // gives "... could not allocate a word array of 5 words".
    const std::string message = "Out of memory: the engine could not allocate " + asked;
    return MakeOfKind(out, kOutOfMemoryErrorKind, message.c_str());
}

ScriptError* Script_MakeInvalidOperationError(ScriptError* out, const char* message) {
    return MakeOfKind(out, kInvalidOperationErrorKind, message);
}

void Script_RaiseInvalidOperation(const char* message) {
    ScriptError error{};
    Script_MakeInvalidOperationError(&error, message);
    FatalError(&error);
}

// Copies the template by hand instead of passing it to a formatter, so a stray directive cannot
// read an argument that was not given. With the integer 7, "%d of %d, 100%%" becomes "7 of %d,
// 100%": the first "%d" sets used, the second is copied character by character, and "%%" shrinks
// to one sign. A directive whose argument pointer is null is copied too, and a null template gives
// empty text.
void Script_ExpandTemplate(std::string& out, const char* messageTemplate, const char* textArgument,
                           const int32_t* intArgument) {
    out.clear();
    bool used = false;
    for (const char* p = messageTemplate != nullptr ? messageTemplate : ""; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (!used && p[0] == '%' && p[1] == 's' && textArgument != nullptr) {
            out += textArgument;
            used = true;
            ++p;
        } else if (!used && p[0] == '%' && p[1] == 'd' && intArgument != nullptr) {
            out += std::to_string(*intArgument);
            used = true;
            ++p;
        } else {
            out += *p;
        }
    }
}

ScriptError* Script_MakeNullReferenceError(ScriptError* out, const char* messageTemplate,
                                           const char* argument) {
    std::string message;
    // A null argument becomes empty text rather than a null pointer, so "%s is missing" turns into
    // " is missing" instead of keeping its "%s".
    Script_ExpandTemplate(message, messageTemplate, argument != nullptr ? argument : "", nullptr);
    return MakeOfKind(out, kNullReferenceErrorKind, message.c_str());
}

ScriptError* Script_MakeArgumentErrorFromTemplate(ScriptError* out, const char* messageTemplate,
                                                  const char* argument) {
    std::string message;
    Script_ExpandTemplate(message, messageTemplate, argument != nullptr ? argument : "", nullptr);
    // The expanded text goes in as an argument of "%s", because a percent sign left in it would
    // otherwise be read as a directive.
    return Script_MakeArgumentError(out, "%s", message.c_str());
}

ScriptError* Script_MakeExceptionFromTemplate(ScriptError* out, const char* messageTemplate,
                                              const char* argument) {
    std::string message;
    Script_ExpandTemplate(message, messageTemplate, argument != nullptr ? argument : "", nullptr);
    return Script_MakeExceptionFromMessage(out, message.c_str());
}

ScriptError* Script_MakeOutOfRangeError(ScriptError* out, const char* messageTemplate, int32_t argument) {
    std::string message;
    // Only "%d" can be replaced here; the text argument is null, so a "%s" stays as written.
    Script_ExpandTemplate(message, messageTemplate, nullptr, &argument);
    return MakeOfKind(out, kOutOfRangeErrorKind, message.c_str());
}

ScriptError* Script_MakeNativeArgumentNullError(ScriptError* out, const char* prefix, const char* suffix,
                                                const char* parameterName) {
    std::string message;
    message += prefix != nullptr ? prefix : "";
    message += parameterName != nullptr ? parameterName : "";
    message += suffix != nullptr ? suffix : "";
    // Takes the record form on any thread, without the check in MakeOfKind, so the caller has a
    // record to raise or release even where managed objects are allowed.
    return Script_MakeNativeError(out, kArgumentNullErrorKind, message.c_str());
}

ScriptError* Script_MakeErrorFromText(ScriptError* out, const char* text) {
    return MakeOfKind(out, kPlainErrorKind, text);
}

bool Script_CheckElement(ScriptObject* const* address, ScriptError* error,
                         const ScriptArgDescriptor* argument) {
    // A word that names no live managed object is refused as null: its class
    // is never read.
    ScriptObject* value = nullptr;
    ManagedRecordField_Load(&value, address);
    if (value == nullptr) {
        ScriptError built{};
        // The copy carries the detail word along, so a native record now belongs to *error; built
        // must not be released as well.
        ScriptRefPair_Assign(error, Script_MakeNullReferenceError(&built, argument));
        return true;
    }
    // Without a class name in the descriptor, being non-null is the whole test.
    if (argument == nullptr || argument->className == nullptr) return false;
    ScriptClass* expected = nullptr;
    Script_FindClass(&expected, argument->image, argument->nameSpace, argument->className);
    ScriptClass* actual = ScriptRuntimeApi_ObjectClass(value);
    // A class the runtime does not know has no objects: whatever came is of
    // another class, and its fields are not the ones the caller reads.
    if (expected == nullptr || !g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(actual, expected)) {
        ScriptError built{};
        Script_MakeArgumentError(&built, "Argument '%s' must be a %s, not a %s", argument->name,
                                 argument->className, ScriptRuntimeApi_TypeName(actual));
        ScriptRefPair_Assign(error, &built);
        return true;
    }
    return false;
}

bool ScriptValue_Validate(ScriptObject* const* address, ScriptError* error, const ScriptArgDescriptor* expected) {
    ScriptObject* value = nullptr;
    ScriptSlot_Store(&value, *address);
    // Null is accepted before Script_CheckElement, which would refuse it. A non-null word still
    // goes through the full check.
    if (value == nullptr) return false;
    return Script_CheckElement(&value, error, expected);
}

// Copies the detail word as a plain value, so source and target then name the same native record
// and only one of them may raise or release it.
ScriptError* ScriptRefPair_Assign(ScriptError* target, const ScriptError* source) {
    ScriptSlot_Store(&target->exception, source->exception);
    target->detail = source->detail;
    return target;
}

void Script_RaiseNullObject(const char* name) {
    // With the class names null, the descriptor serves only to put the argument's name in the
    // message.
    const ScriptArgDescriptor argument = {name, nullptr, nullptr, nullptr};
    ScriptError error{};
    Script_MakeNullReferenceError(&error, &argument);
    FatalError(&error);
}

void FatalError(const ScriptError* error) {
    ScriptObject* exception = nullptr;
    ScriptSlot_Store(&exception, error->exception);
    if (exception == nullptr && error->detail != 0) {
        // The managed exception is made here, on the raising side, from the
        // record's error-kind name; the record is freed before the raise.
        ScriptError copy = *error;
        const NativeErrorRecord* native = ScriptError_NativeRecord(copy);
        // Both texts are copied out before the release, which destroys the strings they come from.
        const std::string kind = ShortString_CStr(native->errorKind);
        const std::string message = ShortString_CStr(native->message);
        ScriptError_ReleaseNative(&copy);
        ScriptSlot_Store(&exception, NewExceptionOfKind(kind, message.c_str()));
    }
    // Reached with an error whose words are both empty, or when the runtime returned no exception
    // for the kind, so that the raise still has an object.
    if (exception == nullptr) {
        exception =
            g_scriptRuntime.ScriptRuntime_NewException("System", "Exception", "An engine error was raised.");
    }
    g_scriptRuntime.ScriptRuntime_RaiseException(exception);
    std::abort();  // the raise unwinds; reaching here means the runtime returned
}

}  // namespace orrery
